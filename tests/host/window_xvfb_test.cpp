// The window display on a private X server (Xvfb): the demo's window is
// found, the screen is read back pixel by pixel, and keys are pressed with
// xdotool as a person would.
#ifdef HAVE_X_SERVER_SUPPORT
#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "rasterbars_colours.h"
#include "support/gif_frames.h"
#include "support/media_frames.h"
#include "support/run_program.h"
#include "support/tools.h"
#include "support/tmux_session.h"   // eventually, shell_quote
#include "support/x_server.h"

namespace {

const char *const kCredit = "Tremolan xDD CoDe:[Vundrel] : Halvmire";
const Rgb kBlack{0, 0, 0}, kRed{170, 0, 0}, kYellow{255, 255, 85}, kGreen{0, 170, 0};

bool near(const Rgb &a, const Rgb &b, int slack = 12) {
    return std::abs(a.r - b.r) <= slack && std::abs(a.g - b.g) <= slack && std::abs(a.b - b.b) <= slack;
}

bool is_black(const Rgb &c) { return near(c, kBlack, 8); }

// The picture's place on the screen, found from what the demo draws: its
// coloured block spans columns 4..316 and, after the first sweep, rows
// 119..199 of the 320x200 picture.
struct Found {
    int block_left = -1, block_right = -1, block_top = -1, block_bottom = -1;
    double x = 0, y = 0, w = 0, h = 0;   // the whole picture
};

Found find_picture(const Screenshot &s, const ScreenRect &win) {
    Found f;
    if (win.x < 0 || win.y < 0 || win.x + win.w > s.w || win.y + win.h > s.h) return f;   // keep to the screen
    const int mid_x = win.x + win.w / 2;
    for (int y = win.y; y < win.y + win.h; y++)
        if (!is_black(s.at(mid_x, y))) {
            if (f.block_top < 0) f.block_top = y;
            f.block_bottom = y;
        }
    if (f.block_top < 0) return f;
    const int row = (f.block_top + f.block_bottom) / 2;
    for (int x = win.x; x < win.x + win.w; x++)
        if (!is_black(s.at(x, row))) {
            if (f.block_left < 0) f.block_left = x;
            f.block_right = x;
        }
    f.w = (f.block_right - f.block_left + 1) * 320.0 / 313;
    f.h = (f.block_bottom - f.block_top + 1) * 200.0 / 81;
    f.x = f.block_left - 4 * f.w / 320;
    f.y = f.block_bottom + 1 - f.h;
    return f;
}

// The demo's rows drawn so far, as colour bands down the window's middle
// column: each frame of the first sweep adds two rows above the block, and
// from its 40th on the block is the 81 rows 119..199 for good (the
// climbing rows repaint it, each row a colour unlike its neighbours').
// Pixels of no flame colour (a scaler's blend at a row's edge) are passed
// over.
int bands_drawn(const Screenshot &s, const ScreenRect &win) {
    const int x = win.x + win.w / 2;
    if (x < 0 || x >= s.w) return 0;
    int bands = 0;
    const Rgb *last = nullptr;
    for (int y = std::max(win.y, 0); y < std::min(win.y + win.h, s.h); y++) {
        const Rgb c = s.at(x, y);
        for (const Rgb *k : {&kGreen, &kYellow, &kRed})
            if (near(c, *k)) {
                bands += k != last;
                last = k;
            }
    }
    return bands;
}

// F12's line on standard error, once it is whole: true, with the file it
// names in `path`.
bool screenshot_said(const std::string &err, std::string &path) {
    const std::string said = "vga: screenshot saved to ";
    const size_t at = err.find(said);
    if (at == std::string::npos || err.find('\n', at) == std::string::npos) return false;
    path = err.substr(at + said.size(), err.find('\n', at) - at - said.size());
    return true;
}

class WindowXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tool_installed("Xvfb"));
        x_ = std::make_unique<XServer>(1280, 1024);
        ASSERT_TRUE(x_->ok()) << "Xvfb did not start";
        dir_ = scratch_dir();
    }

    std::map<std::string, std::string> env() const {
        // No VGA_DISPLAY: the window is chosen because a display server answers.
        return {{"DISPLAY", x_->name()}, {"VGA_DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
    }

    void xdotool(const std::string &args) {
        ASSERT_TRUE(have_tool("xdotool"));
        const std::string cmd = "DISPLAY=" + x_->name() + " xdotool " + args + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }

    void press(unsigned long window, const std::string &keys) {
        xdotool("windowfocus --sync " + std::to_string(window) + " key " + keys);
    }

    Screenshot grab(const std::string &name) {
        Screenshot s = x_->grab_screen();
        s.save_png(dir_ + "/" + name + ".png");   // to look at when a test fails
        return s;
    }

    // Something other than black down the middle of `window`.
    bool shows_a_picture(unsigned long window) {
        const Screenshot s = grab("showing");
        const ScreenRect win = x_->window_rect(window);
        const int x = win.x + win.w / 2;
        if (x < 0 || x >= s.w) return false;
        for (int y = std::max(win.y, 0); y < std::min(win.y + win.h, s.h); y++)
            if (!is_black(s.at(x, y))) return true;
        return false;
    }

    // Waits (at most 30 s) for the demo in `window` to be past its first
    // sweep, its picture settled: a sanitized demo on a loaded host can take
    // seconds over those 40 refreshes. The last grab, settled or not.
    Screenshot grab_past_the_first_sweep(unsigned long window, const std::string &name) {
        Screenshot s;
        for (int i = 0; i < 150; i++) {
            s = grab(name);
            if (bands_drawn(s, x_->window_rect(window)) >= 81) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return s;
    }

    std::unique_ptr<XServer> x_;
    std::string dir_;
};

TEST_F(WindowXvfb, TheFlameAt4By3CentredInItsWindowThenAKeyEndsWithTheCredit) {
    ASSERT_TRUE(tool_installed("xdotool"));
    RunningProgram p(TREMOLAN_PATH, env());
    const unsigned long w = x_->wait_for_window(p.pid(), 20);
    ASSERT_NE(w, 0u) << p.err_so_far();
    const ScreenRect win = x_->window_rect(w);
    EXPECT_EQ(win.w, 984);   // 3 x (320x240 and its ring): the largest that fits 80% of 1280x1024
    EXPECT_EQ(win.h, 744);

    const Screenshot s = grab_past_the_first_sweep(w, "window");
    const Found f = find_picture(s, win);
    ASSERT_GE(f.block_top, 0) << "nothing drawn; see " << dir_ << "/window.png";
    // 4:3, the size the window holds it at (960x720), centred in it.
    EXPECT_NEAR(f.w / f.h, 4.0 / 3.0, 0.01);
    EXPECT_NEAR(f.w, 960, 4);
    EXPECT_NEAR(f.h, 720, 4);
    EXPECT_NEAR(f.x - win.x, (win.w - f.w) / 2, 2);
    EXPECT_NEAR(f.y - win.y, (win.h - f.h) / 2, 2);

    // Row by row at the rows' centres: black above the flame, green at
    // row 119, then yellow and red stripes, with the climbing green row.
    auto at = [&](double px, double py) {
        return s.at((int)(f.x + (px + 0.5) * f.w / 320), (int)(f.y + (py + 0.5) * f.h / 200));
    };
    int green = 0;
    for (int y = 0; y < 200; y++) {
        const Rgb c = at(160, y);
        if (y < 119) EXPECT_TRUE(is_black(c)) << "row " << y;
        else if (y == 119) EXPECT_TRUE(near(c, kGreen)) << "row 119";
        else if (near(c, kGreen)) green++;
        else EXPECT_TRUE(near(c, y % 2 == 0 ? kYellow : kRed)) << "row " << y;
        for (double margin : {0.0, 3.0, 317.0, 319.0}) EXPECT_TRUE(is_black(at(margin, y))) << margin << "," << y;
    }
    EXPECT_LE(green, 2);
    // Outside the picture: the border colour (black) to the window's edges.
    for (int y = win.y; y < win.y + win.h; y += 7) {
        EXPECT_TRUE(is_black(s.at(win.x + 2, y)));
        EXPECT_TRUE(is_black(s.at(win.x + win.w - 3, y)));
    }

    press(w, "x");
    const RunResult r = p.finish(20);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, kCredit);
}

TEST_F(WindowXvfb, AClosedWindowCountsAsAKeyPress) {
    RunningProgram p(TREMOLAN_PATH, env());
    const unsigned long w = x_->wait_for_window(p.pid(), 20);
    ASSERT_NE(w, 0u) << p.err_so_far();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x_->request_close(w);
    const RunResult r = p.finish(20);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, kCredit);
}

TEST_F(WindowXvfb, CtrlCInTheWindowIsABreak) {
    ASSERT_TRUE(tool_installed("xdotool"));
    RunningProgram p(TREMOLAN_PATH, env());
    const unsigned long w = x_->wait_for_window(p.pid(), 20);
    ASSERT_NE(w, 0u) << p.err_so_far();
    // Modifiers alone are no key: the demo goes on.
    press(w, "shift ctrl alt");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(p.running()) << "a modifier alone ended the demo";
    press(w, "ctrl+c");
    const RunResult r = p.finish(20);
    EXPECT_EQ(r.signal, SIGINT) << r.err;
    EXPECT_EQ(r.out, "");   // no shut-down steps: no credit
}

// F10 starts a recording into a new file named like the screenshots, in
// the format of VGA_RECORD_FORMAT, and stops it; both said on stderr. The
// file is whole, the program runs on, and the flame is in it.
TEST_F(WindowXvfb, F10StartsAndStopsARecordingAndSaysWhere) {
    ASSERT_TRUE(tool_installed("xdotool"));
    std::vector<std::string> formats{"gif"};
#ifdef VGA_HAVE_FFMPEG
    formats.push_back("mp4");
#endif
    for (const std::string &format : formats) {
        SCOPED_TRACE(format);
        std::map<std::string, std::string> e = env();
        e["VGA_RECORD_FORMAT"] = format;
        e["VGA_STATS"] = "1";   // for the emulated time held back for the host
        RunningProgram p(TREMOLAN_PATH, e, dir_);
        const unsigned long w = x_->wait_for_window(p.pid(), 20);
        ASSERT_NE(w, 0u) << p.err_so_far();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        auto said = [&](const std::string &what, std::string &path) {
            return eventually(
                [&] {
                    const std::string &err = p.err_so_far();
                    const size_t at = err.find(what);
                    if (at == std::string::npos || err.find('\n', at) == std::string::npos) return false;
                    path = err.substr(at + what.size(), err.find_first_of(" \n", at + what.size()) - at - what.size());
                    return true;
                },
                10);
        };
        using Clock = std::chrono::steady_clock;
        const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
        const auto first_press = Clock::now();
        press(w, "F10");
        std::string started, saved;
        ASSERT_TRUE(said("vga: recording to ", started)) << p.err_so_far();
        const auto started_seen = Clock::now();
        EXPECT_EQ(started.rfind(dir_ + "/tremolan-", 0), 0u) << started;
        EXPECT_EQ(started.substr(started.size() - format.size() - 1), "." + format) << started;
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const auto second_press = Clock::now();
        press(w, "F10");
        ASSERT_TRUE(said("vga: recording saved to ", saved)) << p.err_so_far();
        const auto saved_seen = Clock::now();
        EXPECT_EQ(saved, started);
        EXPECT_TRUE(p.running()) << "F10 is not a key for the program";
        press(w, "space");
        const RunResult r = p.finish(20);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const Media m = format == "gif" ? read_with_pillow(saved) : read_with_ffmpeg(saved);
        ASSERT_EQ(m.error, "");
        EXPECT_GT(m.frames.size(), 10u);
        // The file is as long as the time between the presses: it began
        // after the first press and before it was said, and ended after the
        // second and before that was said (give or take a refresh or two of
        // the file's own rounding), less any emulated time held back for
        // time a busy host kept the program off the processor.
        double held = 0;
        const size_t at = r.err.find(" s emulated time held back");
        if (at != std::string::npos) held = std::stod(r.err.substr(r.err.rfind(' ', at - 1) + 1));
        EXPECT_GT(m.total_s, seconds(second_press - started_seen) - held - 0.05) << r.err;
        EXPECT_LT(m.total_s, seconds(saved_seen - first_press) + 0.05) << r.err;
        // Some red of the flame (the default palette's red, 170, 0, 0) is in
        // the last frame.
        const std::vector<uint8_t> &rgb = m.frames.back().rgb;
        int red = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) red += rgb[i] > 140 && rgb[i + 1] < 40 && rgb[i + 2] < 40;
        EXPECT_GT(red, 1000);
    }
}

TEST_F(WindowXvfb, F12SavesTheCurrentPictureAsAnIndexedPngAndSaysWhere) {
    ASSERT_TRUE(tool_installed("xdotool"));
    RunningProgram p(TREMOLAN_PATH, env(), dir_);
    const unsigned long w = x_->wait_for_window(p.pid(), 20);
    ASSERT_NE(w, 0u) << p.err_so_far();
    grab_past_the_first_sweep(w, "before-f12");
    press(w, "F12");
    std::string path;
    ASSERT_TRUE(eventually([&] { return screenshot_said(p.err_so_far(), path); }, 10))
        << p.err_so_far();
    EXPECT_EQ(path.rfind(dir_ + "/tremolan-", 0), 0u) << path;
    EXPECT_TRUE(p.running()) << "F12 is not a key for the program";

    FILE *file = fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << path;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> pixels(64000);
    std::vector<png_bytep> rows(200);
    for (int y = 0; y < 200; y++) rows[y] = &pixels[(size_t)y * 320];
    png_colorp palette = nullptr;
    int entries = 0;
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_read_info(png, info);
        ASSERT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
        ASSERT_EQ(png_get_image_width(png, info), 320u);
        ASSERT_EQ(png_get_image_height(png, info), 200u);
        png_get_PLTE(png, info, &palette, &entries);
        png_read_image(png, rows.data());
    }
    ASSERT_EQ(entries, 256);
    EXPECT_EQ(palette[4].red, 170);      // the default palette's red, yellow and green
    EXPECT_EQ(palette[14].blue, 85);
    EXPECT_EQ(palette[2].green, 170);
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(file);
    EXPECT_EQ(pixels[119 * 320 + 160], 2);   // the picture as it was: green row 119
    EXPECT_EQ(pixels[150 * 320 + 2], 0);     // black margin
    EXPECT_EQ(pixels[50 * 320 + 160], 0);
    int stripes = 0;
    for (int y = 120; y < 200; y++) stripes += pixels[y * 320 + 160] == (y % 2 == 0 ? 14 : 4);
    EXPECT_GE(stripes, 78);

    press(w, "x");
    EXPECT_EQ(p.finish(20).out, kCredit);
}

// A refresh raced by the program (vga-rasterbars: colour 0 changed at every
// line, the picture's colours switched at row 100) is saved by F12 as it
// was scanned: in truecolour, the top half in one palette, the bottom in
// the other. On the virtual clock, so that the beam is where the program
// counted it.
TEST_F(WindowXvfb, F12SavesARacedPictureInTruecolourAsScanned) {
    ASSERT_TRUE(tool_installed("xdotool"));
    auto e = env();
    e["VGA_CLOCK"] = "virtual";
    RunningProgram p(RASTERBARS_PATH, e, dir_);
    const unsigned long w = x_->wait_for_window(p.pid(), 20);
    ASSERT_NE(w, 0u) << p.err_so_far();
    // The bars on the screen first: the window is drawing, and so taking
    // keys (a loaded host's sanitized program can be seconds getting there).
    ASSERT_TRUE(eventually([&] { return shows_a_picture(w); }, 30));
    press(w, "F12");
    std::string path;
    ASSERT_TRUE(eventually([&] { return screenshot_said(p.err_so_far(), path); }, 30))
        << p.err_so_far();
    press(w, "x");
    EXPECT_EQ(p.finish(20).exit_code, 0);

    FILE *file = fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << path;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> rgb(64000 * 3);
    std::vector<png_bytep> rows(200);
    for (int y = 0; y < 200; y++) rows[y] = &rgb[(size_t)y * 320 * 3];
    int colour_type = -1;
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_read_info(png, info);
        colour_type = png_get_color_type(png, info);
        if (colour_type == PNG_COLOR_TYPE_RGB && png_get_image_width(png, info) == 320) png_read_image(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(file);
    ASSERT_EQ(colour_type, PNG_COLOR_TYPE_RGB);

    // The rings' pixels are those in the palettes' colours: of the top's
    // above row 100 and of the bottom's below, never the other's.
    auto widen = [](rasterbars::Colour c) {
        auto wd = [](uint8_t v) { return (uint8_t)((v * 255 + 31) / 63); };
        return Rgb{wd(c.r), wd(c.g), wd(c.b)};
    };
    auto one_of = [&](const Rgb &c, rasterbars::Colour (*colour)(int)) {
        for (int k = 0; k < rasterbars::kPictureColours; k++)
            if (c == widen(colour(k))) return true;
        return false;
    };
    int top = 0, bottom = 0;
    for (int i = 0; i < 64000; i++) {
        const uint8_t *g = &rgb[(size_t)i * 3];
        const Rgb c{g[0], g[1], g[2]};
        const bool upper = i / 320 < 100;
        ASSERT_FALSE(one_of(c, upper ? rasterbars::bottom_colour : rasterbars::top_colour)) << "row " << i / 320;
        (upper ? top : bottom) += one_of(c, upper ? rasterbars::top_colour : rasterbars::bottom_colour);
    }
    EXPECT_GT(top, 3000);
    EXPECT_GT(bottom, 3000);
    // Colour 0, at the left edge, is a bar's colour: many down the picture.
    int background_colours = 0;
    Rgb last{1, 2, 3};
    for (int y = 0; y < 200; y++) {
        const uint8_t *g = &rgb[(size_t)y * 320 * 3];
        const Rgb c{g[0], g[1], g[2]};
        if (!(c == last)) background_colours++;
        last = c;
    }
    EXPECT_GT(background_colours, 20);
}

TEST_F(WindowXvfb, AResizedWindowKeepsThePicture4By3AndCentred) {
    RunningProgram p(TREMOLAN_PATH, env());
    const unsigned long w = x_->wait_for_window(p.pid(), 20);
    ASSERT_NE(w, 0u) << p.err_so_far();
    // Settled at the window's first size, where every row has pixels of its
    // own colour, it stays so at the smaller ones.
    grab_past_the_first_sweep(w, "before-resizing");
    for (const auto &size : {std::pair{1000, 400}, {500, 800}}) {
        x_->resize(w, size.first, size.second);
        ASSERT_TRUE(eventually([&] { return x_->window_rect(w).w == size.first; }, 5));
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const ScreenRect win = x_->window_rect(w);
        const Screenshot s = grab("resized-" + std::to_string(size.first));
        const Found f = find_picture(s, win);
        ASSERT_GE(f.block_top, 0) << size.first;
        EXPECT_NEAR(f.w / f.h, 4.0 / 3.0, 0.015) << size.first;
        EXPECT_NEAR(f.x - win.x, (win.w - f.w) / 2, 2) << size.first;
        EXPECT_NEAR(f.y - win.y, (win.h - f.h) / 2, 2) << size.first;
        // As large as fits with the ring: it touches the nearer sides.
        const double scale = std::min(win.w / 328.0, win.h / 248.0);
        EXPECT_NEAR(f.w, 320 * scale, 4) << size.first;
    }
    kill(p.pid(), SIGTERM);
    EXPECT_EQ(p.finish(20).signal, SIGTERM);
}

// Standard input a file (or anything but a terminal) is not the keyboard:
// what it holds is no key press, and the window's keys still are.
TEST_F(WindowXvfb, KeysComeFromTheWindowWhenStandardInputIsAFile) {
    ASSERT_TRUE(tool_installed("xdotool"));
    const std::string input = dir_ + "/input.txt";
    std::ofstream(input) << "x\nmore lines a terminal would have taken as keys\n";
    RunningProgram p(TREMOLAN_PATH, env(), "", [&] {
        const int fd = open(input.c_str(), O_RDONLY);
        dup2(fd, STDIN_FILENO);
    });
    const unsigned long w = x_->wait_for_window(p.pid(), 20);
    ASSERT_NE(w, 0u) << p.err_so_far();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(p.running()) << "ended by what standard input holds";
    press(w, "x");
    const RunResult r = p.finish(20);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, kCredit);
    EXPECT_EQ(r.err, "");
}

// The display server killed mid-run: one line says so, the run goes on
// without a window, and the loss counts as a key press, so the demo ends
// as usual, its recording complete. Never Xlib's exit() on a thread of its
// choosing, never a crash in another library's exit-time destructors (the
// window thread is joined before them), never a hang. Twenty rounds: the
// loss may be noticed anywhere in a frame, and a fault here shows in some
// runs only.
TEST_F(WindowXvfb, ADisplayServerThatGoesAwayMidRunEndsTheDemoAsAKeyDoes) {
    for (int round = 0; round < 20; round++) {
        SCOPED_TRACE(round);
        XServer x(800, 600);
        ASSERT_TRUE(x.ok());
        std::map<std::string, std::string> e = env();
        e["DISPLAY"] = x.name();
        e["VGA_RECORD"] = dir_ + "/lost.gif";
        RunningProgram p(TREMOLAN_PATH, e);
        ASSERT_NE(x.wait_for_window(p.pid(), 20), 0u) << p.err_so_far();
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + 29 * round));
        x.kill_server();
        const RunResult r = p.finish(20);
        ASSERT_EQ(r.exit_code, 0) << "signal " << r.signal << "\n" << r.err;
        ASSERT_EQ(r.out, kCredit);
        ASSERT_EQ(r.err, "vga: the display server went away (DISPLAY=" + x.name() +
                             "): the run goes on without a window\n");
        std::string error;
        const std::vector<GifFrame> frames = read_gif_frames(dir_ + "/lost.gif", error);
        EXPECT_EQ(error, "");
        EXPECT_GT(frames.size(), 5u);
        std::remove((dir_ + "/lost.gif").c_str());
    }
}

// A display server that stops answering (stopped, not gone) holds neither
// the program's mode switch nor its end: the demo leaves graphics, prints
// its credit and ends within seconds, the window thread freed by closing
// its connection.
TEST_F(WindowXvfb, AStoppedDisplayServerNeverHoldsTheProgram) {
    std::map<std::string, std::string> e = env();
    e["VGA_KEY_AFTER"] = "100";   // the key arrives on its own, the server stopped
    RunningProgram p(TREMOLAN_PATH, e);
    ASSERT_NE(x_->wait_for_window(p.pid(), 20), 0u) << p.err_so_far();
    x_->pause_server();
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = p.finish(30);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    x_->resume_server();
    EXPECT_EQ(r.exit_code, 0) << "signal " << r.signal << "\n" << r.err;
    EXPECT_EQ(r.out, kCredit);
    // Held, it would wait for the server for ever. Its own end is the rest
    // of its 100 refreshes, the adapter's 4 s at most for a window thread
    // stuck in the server, and the exit, which a loaded host's sanitized
    // build took past 8 s.
    EXPECT_LT(took, 20.0);
}

// Under Xvfb GL is Mesa's software rasteriser: the CPU path draws, and
// VGA_STATS says so.
TEST_F(WindowXvfb, ASoftwareRendererMeansTheCpuPathAndVgaStatsSaysSo) {
    std::map<std::string, std::string> e = env();
    e["VGA_STATS"] = "1";
    e["VGA_KEY_AFTER"] = "70";
    RunningProgram p(TREMOLAN_PATH, e);
    const RunResult r = p.finish(20);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("vga: presenting on the CPU (sharp scaling): "), std::string::npos) << r.err;
    EXPECT_EQ(r.out, kCredit);
}

// VGA_SCALE=integer: every picture row the same number of screen rows,
// every column the same number of screen columns, the picture centred.
TEST_F(WindowXvfb, IntegerScalingGivesEveryPixelTheSameBlock) {
    std::map<std::string, std::string> e = env();
    e["VGA_SCALE"] = "integer";
    RunningProgram p(TREMOLAN_PATH, e);
    const unsigned long w = x_->wait_for_window(p.pid(), 20);
    ASSERT_NE(w, 0u) << p.err_so_far();
    const ScreenRect win = x_->window_rect(w);
    const Screenshot s = grab_past_the_first_sweep(w, "integer");
    // 984x744: blocks of 3x3, the picture 960x600 at (12, 72).
    const int kx = 3, ky = 3, px = win.x + 12, py = win.y + 72;
    for (int y = 0; y < 600; y++)
        for (int x : {0, 11, 12, 13, 14, 15, 40, 480, 947, 948, 950, 959}) {
            const Rgb c = s.at(px + x, py + y);
            const int row = y / ky, col = x / kx;
            if (col < 4 || col > 316 || row < 119) {
                ASSERT_TRUE(is_black(c)) << x << "," << y;
            } else if (row == 119) {
                ASSERT_TRUE(near(c, kGreen, 0)) << x << "," << y;
            } else {
                // Exact colours, no blend anywhere: a stripe or the climbing green row.
                ASSERT_TRUE(near(c, row % 2 == 0 ? kYellow : kRed, 0) || near(c, kGreen, 0)) << x << "," << y;
                // Each block one colour all through.
                ASSERT_EQ(c.r, s.at(px + col * kx, py + row * ky).r) << x << "," << y;
            }
        }
    press(w, "x");
    EXPECT_EQ(p.finish(20).out, kCredit);
}

// F11 on a server with or without a window manager: the whole picture,
// centred, on the whole screen; F11 again: the window as it was, at its
// old size, with the whole picture.
class WindowXvfbFullScreen : public WindowXvfb, public ::testing::WithParamInterface<const char *> {};

TEST_P(WindowXvfbFullScreen, F11GivesTheWholeScreenAndBack) {
    ASSERT_TRUE(tool_installed("xdotool"));
    const std::string wm = GetParam();
    if (!wm.empty()) {
        ASSERT_TRUE(tool_installed(wm));
        ASSERT_TRUE(x_->start_window_manager(wm, 20)) << wm << " did not start";
    }
    RunningProgram p(TREMOLAN_PATH, env());
    const unsigned long w = x_->wait_for_window(p.pid(), 20);
    ASSERT_NE(w, 0u) << p.err_so_far();
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const ScreenRect before = x_->window_rect(w);

    press(w, "F11");
    const ScreenRect screen{0, 0, x_->width(), x_->height()};
    ASSERT_TRUE(eventually([&] { const ScreenRect r = x_->window_rect(w); return r.w == screen.w && r.h == screen.h; }, 10))
        << "the window did not cover the screen";
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const Screenshot full = grab("full-screen" + wm);
    const Found f = find_picture(full, screen);
    ASSERT_GE(f.block_top, 0) << "nothing drawn; see " << dir_;
    // 1280x1024: the picture 1248x936 at (16, 44), all of it on the screen.
    EXPECT_NEAR(f.w, 1248, 4);
    EXPECT_NEAR(f.h, 936, 4);
    EXPECT_NEAR(f.x, (screen.w - f.w) / 2, 2);
    EXPECT_NEAR(f.y, (screen.h - f.h) / 2, 2);
    for (int y = 0; y < screen.h; y += 5) {   // black to the screen's edges
        EXPECT_TRUE(is_black(full.at(2, y))) << y;
        EXPECT_TRUE(is_black(full.at(screen.w - 3, y))) << y;
    }

    press(w, "F11");
    ASSERT_TRUE(eventually([&] { const ScreenRect r = x_->window_rect(w); return r.w == before.w && r.h == before.h; }, 10))
        << "the window did not come back at its old size";
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    const ScreenRect after = x_->window_rect(w);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    const Found g = find_picture(grab("back" + wm), after);
    ASSERT_GE(g.block_top, 0);
    EXPECT_NEAR(g.w, 960, 4);
    EXPECT_NEAR(g.h, 720, 4);
    EXPECT_NEAR(g.x - after.x, (after.w - g.w) / 2, 2);
    EXPECT_NEAR(g.y - after.y, (after.h - g.h) / 2, 2);

    press(w, "x");
    const RunResult r = p.finish(20);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, kCredit);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, WindowXvfbFullScreen, ::testing::Values("", "openbox"),
                         [](const auto &wm_case) { return std::string(*wm_case.param ? wm_case.param : "none"); });

}  // namespace
#endif
