#include "host/terminal/terminal_painter.h"

#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "host/terminal/terminal_signals.h"
#include "os/monotonic.h"

namespace vga {

namespace {

double now_s() { return monotonic_ns() * 1e-9; }

// Frames go out in pieces this large, each timed: a piece that waited went
// out at the terminal's own rate.
constexpr size_t kPiece = 4096;
constexpr double kPieceWaited = 0.0002;   // seconds; a piece that fits in the buffer takes microseconds

}  // namespace

TerminalPainter::TerminalPainter(TtyMode &tty, int out_fd, ColourDepth depth, bool cursor_shapes,
                                 std::unique_ptr<PictureWriter> writer, int cell_width, int cell_height)
    : tty_(tty), out_fd_(out_fd), writer_(std::move(writer)), said_cell_width_(cell_width),
      said_cell_height_(cell_height), colours_(depth), cursor_shapes_(cursor_shapes) {}

TerminalPainter::~TerminalPainter() { stop(); }

bool TerminalPainter::start(std::string &error) {
    if (!wake_.ok()) {
        error = "cannot make the painter's wake-up pipe: " + wake_.error();
        return false;
    }
    // Break, suspend and resize signals belong to the program's thread; the
    // new thread starts with them blocked.
    const sigset_t mine = program_thread_signals();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &mine, &before);
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error &e) {
        error = std::string("cannot start the painter: ") + e.what();
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread_.joinable();
}

void TerminalPainter::stop() {
    if (!thread_.joinable()) return;
    quit_.store(true);
    wake_.wake();
    thread_.join();
}

void TerminalPainter::hand_over(const Picture &picture) {
    if (slot_.put(picture)) wake_.wake();
}

void TerminalPainter::send_between_frames(const std::string &bytes) {
    {
        std::lock_guard<std::mutex> lock(between_mutex_);
        between_frames_ += bytes;
    }
    wake_.wake();
}

void TerminalPainter::run() {
    relayout();
    for (;;) {
        int timeout_ms = -1;
        if (frame_waiting_)
            timeout_ms = std::max(0, (int)std::ceil((pace_.next_frame_at() - now_s()) * 1000));
        pollfd p{wake_.read_fd(), POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) < 0 && errno != EINTR) break;
        wake_.drain();
        if (quit_.load()) break;
        {
            std::string bytes;
            {
                std::lock_guard<std::mutex> lock(between_mutex_);
                bytes.swap(between_frames_);
            }
            if (!bytes.empty() && !silenced_.load()) write_all(out_fd_, bytes.data(), bytes.size());
        }

        const unsigned news = take_terminal_signals();
        bool everything = false;
        if (news & kSuspendAsked) {
            suspend();
            everything = true;
        } else if (news & kContinued) {
            // Stopped and continued by someone else (SIGSTOP): the shell
            // may have reset the terminal meanwhile.
            tty_.retake();
            everything = true;
        }
        if (everything || (news & kResized)) {
            relayout();
            everything = true;
        }
        // Too soon for the terminal: the newest picture waits in the slot
        // (newer ones replace it) until the pace allows.
        if (!everything && now_s() < pace_.next_frame_at()) {
            frame_waiting_ = true;
            continue;
        }
        frame_waiting_ = false;
        const bool fresh = slot_.take(frame_);
        if (frame_ && (fresh || everything)) paint(everything);
    }
}

void TerminalPainter::relayout() {
    winsize ws{};
    ioctl(out_fd_, TIOCGWINSZ, &ws);
    TerminalGeometry g;
    g.cols = ws.ws_col;
    g.rows = ws.ws_row;
    if (ws.ws_col > 0 && ws.ws_row > 0 && ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
        g.cell_width = ws.ws_xpixel / ws.ws_col;
        g.cell_height = ws.ws_ypixel / ws.ws_row;
    } else {
        g.cell_width = said_cell_width_;
        g.cell_height = said_cell_height_;
    }
    writer_->relayout(g);
    pixels_valid_ = false;
    text_valid_ = false;
    term_cols_ = ws.ws_col ? ws.ws_col : 80;
    term_rows_ = ws.ws_row ? ws.ws_row : 24;
}

void TerminalPainter::paint(bool everything) {
    const Picture picture = frame_->picture();
    if (picture.text) {
        paint_text(*picture.text, everything);
        return;
    }
    out_.clear();
    if (text_on_screen_) {
        // Back from a text screen: its cursor goes, every cell is painted.
        out_ += "\x1b[?25l";
        text_on_screen_ = false;
    }
    writer_->draw(picture, everything || !pixels_valid_, out_);
    pixels_valid_ = true;
    if (!out_.empty() && !silenced_.load()) write_frame();
}

void TerminalPainter::paint_text(const TextScreen &screen, bool everything) {
    look_at_text(screen, term_cols_, term_rows_, colours_, next_text_);
    if (next_text_.clipped) {
        const std::string sizes = std::to_string(screen.columns) + "x" + std::to_string(screen.rows) +
                                  " text screen in a " + std::to_string(term_cols_) + "x" +
                                  std::to_string(term_rows_) + " terminal";
        if (clipped_text_ != sizes) clipped_text_ = sizes;
    }
    const bool whole = everything || !text_valid_ || !text_on_screen_;
    out_.clear();
    if (!text_on_screen_ && pixels_valid_) writer_->give_way(out_);
    encode_text(whole ? nullptr : &shown_text_, next_text_, cursor_shapes_, out_, colours_.dark_backgrounds());
    if (cursor_shapes_ && next_text_.cursor.shape != CursorShape::Hidden) tty_.cursor_shaped();
    if (!out_.empty() && !silenced_.load()) write_frame();
    std::swap(shown_text_, next_text_);
    text_valid_ = true;
    text_on_screen_ = true;
    // The picture's pixels are no longer what the terminal shows.
    pixels_valid_ = false;
}

void TerminalPainter::write_frame() {
    const double start = now_s();
    // From the first piece that had to wait on, the terminal's buffer was
    // full: what went out from then on went at the terminal's rate.
    double first_wait = -1;
    size_t since_first_wait = 0;
    for (size_t at = 0; at < out_.size() && !silenced_.load(); at += kPiece) {
        const size_t n = std::min(kPiece, out_.size() - at);
        const double t0 = now_s();
        if (!write_all(out_fd_, out_.data() + at, n)) return;
        if (first_wait < 0 && now_s() - t0 >= kPieceWaited) first_wait = t0;
        if (first_wait >= 0) since_first_wait += n;
    }
    const double end = now_s();
    pace_.written(start, end, out_.size(), since_first_wait, first_wait < 0 ? 0 : end - first_wait);
}

// Ctrl+Z: the terminal back as it was, the process stopped the usual way,
// and on resume the terminal taken again and the picture painted anew.
void TerminalPainter::suspend() {
    tty_.give_back();
    stop_as_sigtstp_would();
    take_terminal_signals();   // the SIGCONT that resumed us
    tty_.retake();
}

}  // namespace vga
