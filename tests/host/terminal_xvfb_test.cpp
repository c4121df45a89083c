// Real terminals drawing the picture's pixels on a private X server: xterm
// as a VT340 (sixel) and kitty (its graphics protocol), each running a
// still picture of ours on the terminal display. The terminal's window is
// read back and compared with the adapter's own screenshot (F12 in the
// window) of the same picture.
#ifdef HAVE_X_SERVER_SUPPORT
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <thread>

#include "support/run_program.h"
#include "support/tmux_session.h"   // eventually
#include "support/tools.h"
#include "support/x_server.h"

namespace {

// F12's PNG, as the colours of its 320x200 pixels.
bool read_screenshot(const std::string &path, std::vector<Rgb> &out) {
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_read_info(png, info);
        png_set_expand(png);   // the palette's colours
        png_set_strip_alpha(png);
        png_read_update_info(png, info);
        const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        if (w == 320 && h == 200 && png_get_rowbytes(png, info) == 320 * 3) {
            std::vector<uint8_t> pixels((size_t)320 * 200 * 3);
            std::vector<png_bytep> rows(200);
            for (int y = 0; y < 200; y++) rows[y] = &pixels[(size_t)y * 320 * 3];
            png_read_image(png, rows.data());
            out.resize(320 * 200);
            for (size_t i = 0; i < out.size(); i++) out[i] = Rgb{pixels[i * 3], pixels[i * 3 + 1], pixels[i * 3 + 2]};
            ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(file);
    return ok;
}

bool same_colour(const Rgb &a, const Rgb &b, int slack = 2) {
    return std::abs(a.r - b.r) <= slack && std::abs(a.g - b.g) <= slack && std::abs(a.b - b.b) <= slack;
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;   // inclusive
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
};

class TerminalXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tool_installed("Xvfb"));
        ASSERT_TRUE(tool_installed("xdotool"));
        x_ = std::make_unique<XServer>(1024, 768);
        ASSERT_TRUE(x_->ok()) << "Xvfb did not start";
        dir_ = scratch_dir();
        ASSERT_NO_FATAL_FAILURE(take_screenshot());
    }

    // The still picture in the window, and F12.
    void take_screenshot() {
        RunningProgram p(STILL_PICTURE_PATH,
                         {{"DISPLAY", x_->name()}, {"VGA_DISPLAY", "window"}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}},
                         dir_);
        const unsigned long w = x_->wait_for_window(p.pid(), 20);
        ASSERT_NE(w, 0u) << p.err_so_far();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        xdotool("windowfocus --sync " + std::to_string(w) + " key F12");
        const std::string said = "vga: screenshot saved to ";
        std::string path;
        ASSERT_TRUE(eventually(
            [&] {
                const std::string &err = p.err_so_far();
                const size_t at = err.find(said);
                if (at == std::string::npos || err.find('\n', at) == std::string::npos) return false;
                path = err.substr(at + said.size(), err.find('\n', at) - at - said.size());
                return true;
            },
            10))
            << p.err_so_far();
        xdotool("windowfocus --sync " + std::to_string(w) + " key x");
        p.finish(20);
        ASSERT_TRUE(read_screenshot(path, picture_)) << path;
    }

    void xdotool(const std::string &args) {
        const std::string cmd = "DISPLAY=" + x_->name() + " xdotool " + args + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }

    // The pixels of the window that are neither the border's colour (the
    // picture's colour 0) nor black (the terminal's own background, in the
    // margin past its last whole cell): the picture has no black. The
    // window's own `edge` (xterm's inner border) is left out.
    Box picture_box(const Screenshot &s, const ScreenRect &r) const {
        Box b;
        const Rgb border = picture_[0], black{0, 0, 0};
        for (int y = r.y + edge; y < r.y + r.h - edge; y++)
            for (int x = r.x + edge; x < r.x + r.w - edge; x++)
                if (!same_colour(s.at(x, y), border) && !same_colour(s.at(x, y), black)) {
                    b.x0 = std::min(b.x0, x);
                    b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x);
                    b.y1 = std::max(b.y1, y);
                }
        return b;
    }

    // The terminal shows the picture in `b`: each of its pixels within 1%
    // a channel of the picture's pixels under it (`blend`: and around it,
    // for a terminal that filters as it scales). Returns the pixels that are not.
    int mismatches(const Screenshot &s, const Box &b, int blend) const {
        int bad = 0;
        for (int y = b.y0; y <= b.y1; y++)
            for (int x = b.x0; x <= b.x1; x++) {
                const int sx0 = std::max(0, (x - b.x0) * 320 / b.w() - blend);
                const int sx1 = std::min(319, ((x - b.x0 + 1) * 320 - 1) / b.w() + blend);
                const int sy0 = std::max(0, (y - b.y0) * 200 / b.h() - blend);
                const int sy1 = std::min(199, ((y - b.y0 + 1) * 200 - 1) / b.h() + blend);
                int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
                for (int sy = sy0; sy <= sy1; sy++)
                    for (int sx = sx0; sx <= sx1; sx++) {
                        const Rgb &c = picture_[(size_t)sy * 320 + sx];
                        const int v[3] = {c.r, c.g, c.b};
                        for (int k = 0; k < 3; k++) {
                            lo[k] = std::min(lo[k], v[k]);
                            hi[k] = std::max(hi[k], v[k]);
                        }
                    }
                const Rgb got = s.at(x, y);
                const int g[3] = {got.r, got.g, got.b};
                for (int k = 0; k < 3; k++)
                    if (g[k] < lo[k] - 2 || g[k] > hi[k] + 2) {
                        bad++;
                        break;
                    }
            }
        return bad;
    }

    // Runs the still picture in `terminal` and waits until its window shows
    // a picture that stays the same; returns the window's inside.
    unsigned long window_of_class(const std::string &window_class) const {
        const std::string cmd = "DISPLAY=" + x_->name() + " xdotool search --onlyvisible --class " + window_class + " 2>/dev/null";
        FILE *p = popen(cmd.c_str(), "r");
        if (!p) return 0;
        unsigned long w = 0;
        if (fscanf(p, "%lu", &w) != 1) w = 0;
        pclose(p);
        return w;
    }

    void show_in(const std::string &terminal, const std::string &window_class, const std::vector<std::string> &args,
                 const std::map<std::string, std::string> &more_env, Screenshot &shot, ScreenRect &rect) {
        ASSERT_TRUE(tool_installed(terminal));
        std::map<std::string, std::string> env = {{"DISPLAY", x_->name()}, {"WAYLAND_DISPLAY", ""}};
        env.insert(more_env.begin(), more_env.end());
        std::vector<std::string> all = args;
        for (const char *a : {"env", "VGA_DISPLAY=terminal", "DISPLAY=", "TERM=xterm-256color"}) all.push_back(a);
        all.push_back(STILL_PICTURE_PATH);
        term_ = std::make_unique<RunningProgram>(have_path(terminal), env, dir_, nullptr, all);
        // Not every terminal names its process on its window: found by its class.
        unsigned long w = 0;
        ASSERT_TRUE(eventually([&] { return (w = window_of_class(window_class)) != 0; }, 30)) << term_->err_so_far();
        rect = x_->window_rect(w);
        Box last;
        ASSERT_TRUE(eventually(
            [&] {
                shot = x_->grab_screen();
                const Box b = picture_box(shot, rect);
                const bool steady = b.x1 > b.x0 + 100 && b.x0 == last.x0 && b.y0 == last.y0 && b.x1 == last.x1 &&
                                    b.y1 == last.y1;
                last = b;
                if (!steady) std::this_thread::sleep_for(std::chrono::milliseconds(300));
                return steady;
            },
            30))
            << "no picture in " << terminal << ": " << term_->err_so_far();
        shot.save_png(dir_ + "/" + terminal + ".png");   // to look at when a test fails
        xdotool("windowfocus --sync " + std::to_string(w) + " key q");
    }

    static std::string have_path(const std::string &tool) { return "/usr/bin/" + tool; }

    int edge = 0;
    std::unique_ptr<XServer> x_;
    std::unique_ptr<RunningProgram> term_;
    std::string dir_;
    std::vector<Rgb> picture_;
};

TEST_F(TerminalXvfb, XtermAsAVt340ShowsThePicturesPixelsEnlargedByWholeNumbers) {
    Screenshot shot;
    ScreenRect rect;
    edge = 2;   // xterm's inner border
    ASSERT_NO_FATAL_FAILURE(show_in("xterm", "XTerm", {"-ti", "vt340", "-geometry", "100x40", "-fa", "Monospace", "-fs", "10", "-e"},
                                    {}, shot, rect));
    const Box b = picture_box(shot, rect);
    // Twice across, 12 rows for 5 down, every pixel the picture's.
    EXPECT_EQ(b.w(), 640);
    EXPECT_EQ(b.h(), 480);
    EXPECT_EQ(mismatches(shot, b, 0), 0);
    // Centred in the window, to within a cell.
    EXPECT_NEAR(b.x0 - rect.x, rect.x + rect.w - 1 - b.x1, 20);
    EXPECT_NEAR(b.y0 - rect.y, rect.y + rect.h - 1 - b.y1, 40);
    term_->finish(20);
}

// kitty needs OpenGL 3.3: Mesa's software renderer gives it under Xvfb.
TEST_F(TerminalXvfb, KittyShowsThePicturesPixelsScaledTo4By3) {
    Screenshot shot;
    ScreenRect rect;
    ASSERT_NO_FATAL_FAILURE(show_in("kitty", "kitty",
                                    {"--config", "NONE", "-o", "initial_window_width=800", "-o",
                                     "initial_window_height=600", "-o", "font_size=10"},
                                    {{"LIBGL_ALWAYS_SOFTWARE", "1"}}, shot, rect));
    const Box b = picture_box(shot, rect);
    EXPECT_NEAR((double)b.w() / b.h(), 4.0 / 3, 0.05) << b.w() << "x" << b.h();
    EXPECT_GT(b.w(), 320 * 2);
    // Scaled by the terminal, which may blend neighbouring pixels.
    EXPECT_EQ(mismatches(shot, b, 1), 0) << b.x0 << "," << b.y0 << " " << b.w() << "x" << b.h() << " in " << rect.x << ","
                                         << rect.y << " " << rect.w << "x" << rect.h;
    term_->finish(20);
}

}  // namespace
#endif
