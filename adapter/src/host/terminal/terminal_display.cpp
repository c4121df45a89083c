// The picture in the terminal the program runs in: as pixels where the
// terminal draws images (sixel, the kitty graphics protocol), else in as
// many colours as the terminal has (terminal_colours.h), two pixels per
// cell; scaled to the terminal and following its size, at the pace the
// terminal can take (picture_writer.h); a
// text screen the program draws on as the terminal's own characters and
// cursor (text_cells.h). While the picture is shown it has the terminal
// (alternate screen, raw input); once it is not, and on every way out, the
// terminal is the user's again, as it was.
//
// A key press is input waiting on standard input, looked at and left there
// for whatever runs next, unless the program reads it (getch).
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/console_input.h"
#include "host/sgr_mouse.h"
#include "host/terminal/cell_geometry.h"
#include "contracts/display.h"
#include "host/terminal/terminal_colours.h"
#include "host/terminal/terminal_painter.h"
#include "host/terminal/terminal_probe.h"
#include "host/terminal/terminal_signals.h"
#include "host/terminal/tty_mode.h"

namespace vga {

namespace {

// Why this process's terminal cannot show the picture, or "".
std::string unsuitable(const HostEnvironment &host) {
    if (isatty(STDOUT_FILENO) != 1) return "standard output is not a terminal";
    if (isatty(STDIN_FILENO) != 1) return "standard input is not a terminal, so no key could end the program";
    if (host.term == "dumb") return "TERM=dumb: this terminal cannot show colour or move its cursor";
    return "";
}

// VGA_TERMINAL_COLOURS when set (the settings refused a bad value before
// anything was shown), else what the terminal says of itself.
ColourDepth terminal_colour_depth(const Settings &settings) {
    ColourDepth depth;
    if (!settings.terminal_colours.empty() && parse_colour_depth(settings.terminal_colours.c_str(), depth))
        return depth;
    const HostEnvironment &host = settings.host;
    return guess_colour_depth(host.colorterm.empty() ? nullptr : host.colorterm.c_str(),
                              host.term.empty() ? nullptr : host.term.c_str());
}

// DECSCUSR, the cursor's shape: xterm and the terminals that follow it,
// tmux and screen; not the Linux console or the VT100 and its kin, which
// would show the sequence's last letter.
bool knows_cursor_shapes(const HostEnvironment &host) {
    const std::string &t = host.term;
    return !(t.rfind("linux", 0) == 0 || t.rfind("vt", 0) == 0 || t.rfind("ansi", 0) == 0 || t.rfind("cons", 0) == 0);
}

class TerminalDisplay final : public Display {
public:
    TerminalDisplay(ColourDepth depth, bool cursor_shapes, const Settings &settings)
        : depth_(depth), cursor_shapes_(cursor_shapes) {
        if (!settings.terminal_graphics.empty()) {
            parse_graphics_way(settings.terminal_graphics, way_);   // the settings refused a bad value
            chosen_ = true;
        } else if (graphics_not_worth_asking(settings.host.term)) {
            chosen_ = true;
        }
    }
    ~TerminalDisplay() override { leave_graphics(); }

    void enter_graphics() override {
        if (painter_) return;
        std::fflush(stdout);   // what the program printed before comes first
        if (!tty_.take()) return;
        // Asked once: the answers stay true for the run.
        if (!chosen_) {
            answers_ = ask_terminal(STDIN_FILENO, STDOUT_FILENO);
            way_ = choose_graphics_way(answers_);
            chosen_ = true;
        }
        std::unique_ptr<PictureWriter> writer = make_writer();
        greeting_ = writer->greeting();
        farewell_ = writer->farewell();
        set_extras();
        const std::string greeting = (mouse_ ? std::string(kMouseTrackingOn) : std::string()) + greeting_;
        write_all(STDOUT_FILENO, greeting.data(), greeting.size());
        auto painter = std::make_unique<TerminalPainter>(tty_, STDOUT_FILENO, depth_, cursor_shapes_, std::move(writer),
                                                         answers_.cell_width, answers_.cell_height);
        catch_terminal_signals(painter->wake_fd());
        std::string error;
        if (!painter->start(error)) {
            release_terminal_signals();
            tty_.give_back();
            std::fprintf(stderr, "vga: %s\n", error.c_str());
            return;
        }
        painter_ = std::move(painter);
        live_painter_.store(painter_.get());
        console_mouse_reports(mouse_);
    }

    // The mouse is tracked once the program uses it, while the picture has
    // the terminal, and the tracking is turned off on every way of giving
    // the terminal back, in haste too (tty_mode.h). Until then the input is
    // only looked at, and a key typed to end the program stays unread.
    void mouse_used() override {
        if (mouse_) return;
        mouse_ = true;
        if (!painter_) return;
        set_extras();
        painter_->send_between_frames(kMouseTrackingOn);
        console_mouse_reports(true);
    }

    void set_extras() {
        if (mouse_) tty_.set_extra(std::string(kMouseTrackingOn) + greeting_, std::string(kMouseTrackingOff) + farewell_);
        else tty_.set_extra(greeting_, farewell_);
    }

    void leave_graphics() override {
        if (!painter_) return;
        painter_->stop();
        release_terminal_signals();
        tty_.give_back();
        console_mouse_reports(false);
        live_painter_.store(nullptr);
        // Said where the user sees it, once a run.
        if (!painter_->clipped_text().empty() && !said_clipped_) {
            std::fprintf(stderr, "vga: the terminal was too small: a %s showed only its top left part\n",
                         painter_->clipped_text().c_str());
            said_clipped_ = true;
        }
        painter_.reset();
    }

    void show(const Picture &picture) override {
        shown_width_ = picture.width(), shown_height_ = picture.height();
        if (painter_) painter_->hand_over(picture);
    }

    // The terminal's mouse reports, each a place over the picture.
    HostEvents poll() override {
        HostEvents e;
        if (!painter_) return e;
        SgrMouse m;
        while (console_take_mouse(m)) {
            held_ = sgr_buttons_after(held_, m);
            e.pointer.push_back(pointer_at(m.col, m.row));
        }
        return e;
    }

    // A cell of the terminal as a pixel of the picture, where the half
    // blocks draw it (the picture at 4:3 in the middle): a terminal that
    // draws images places it alike, to within a cell.
    PointerReport pointer_at(int col, int row) const {
        winsize ws{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) ws.ws_col = 80, ws.ws_row = 24;
        const CellLayout l = fit_picture(ws.ws_col, ws.ws_row, half_cell_aspect(ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel));
        const int across = col - l.area_col - l.left, half_rows = 2 * (row - l.area_row) + 1 - l.top;
        PointerReport r;
        r.width = (uint16_t)shown_width_, r.height = (uint16_t)shown_height_;
        const int x = l.width > 0 ? (int)(((long)across * 2 + 1) * shown_width_ / (2L * l.width)) : 0;
        const int y = l.height > 0 ? (int)((long)half_rows * shown_height_ / l.height) : 0;
        r.x = (int16_t)std::clamp(x, 0, shown_width_ - 1);
        r.y = (int16_t)std::clamp(y, 0, shown_height_ - 1);
        r.buttons = held_;
        return r;
    }

    bool key_waiting() override { return console_input_waiting(); }
    bool take_waiting_key(uint16_t &code) override { return console_take_key(code); }

    void emergency_restore() noexcept override {
        if (TerminalPainter *p = live_painter_.load()) p->silence();
        tty_.give_back_in_haste();
    }

private:
    std::unique_ptr<PictureWriter> make_writer() const {
        switch (way_) {
        case GraphicsWay::Kitty: return make_kitty_writer();
        case GraphicsWay::Sixel: return make_sixel_writer(answers_);
        case GraphicsWay::Blocks: break;
        }
        return make_block_writer(depth_);
    }

    const ColourDepth depth_;
    bool chosen_ = false;
    GraphicsWay way_ = GraphicsWay::Blocks;
    TerminalAnswers answers_;
    const bool cursor_shapes_;
    bool said_clipped_ = false;
    TtyMode tty_{STDIN_FILENO, STDOUT_FILENO};
    std::unique_ptr<TerminalPainter> painter_;
    int shown_width_ = kMode13Width, shown_height_ = kMode13Height;   // the last picture's size
    uint8_t held_ = 0;   // the mouse's buttons, as the reports have left them
    bool mouse_ = false;   // the program has reset the mouse driver
    std::string greeting_, farewell_;   // the way of drawing's
    std::atomic<TerminalPainter *> live_painter_{nullptr};
};

}  // namespace

std::unique_ptr<Display> open_terminal_display(const Settings &settings, std::string &why_not) {
    why_not = unsuitable(settings.host);
    if (!why_not.empty()) return nullptr;
    return std::make_unique<TerminalDisplay>(terminal_colour_depth(settings), knows_cursor_shapes(settings.host),
                                             settings);
}

}  // namespace vga
