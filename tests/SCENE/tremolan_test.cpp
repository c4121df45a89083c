// The demo as a user runs it: the real program, headless, on the virtual
// clock, ended by a scripted key, its recording read back frame by frame.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <vector>

#include "support/gif_frames.h"
#include "support/media_frames.h"
#include "support/run_program.h"

namespace {

const char *const kCredit = "Tremolan xDD CoDe:[Vundrel] : Halvmire";

// The default palette's red, yellow and green as the monitor shows them.
const Rgb kBlack{0, 0, 0}, kRed{170, 0, 0}, kYellow{255, 255, 85}, kGreen{0, 170, 0};

// What the off-screen screen holds after n frames, drawn with plain row fills.
std::vector<uint8_t> model_after(int frames) {
    std::vector<uint8_t> s(64000, 0);
    int k = 0;
    for (int f = 0; f < frames; f++) {
        const int rows[3] = {199 + k, 198 + k, 197 + k};
        const uint8_t colours[3] = {4, 14, 2};
        for (int i = 0; i < 3; i++)
            for (int x = 4; x <= 316; x++) s[rows[i] * 320 + x] = colours[i];
        k -= 2;
        if (k == -80) k = 0;
    }
    return s;
}

Rgb colour_of(uint8_t index) {
    switch (index) {
    case 0: return kBlack;
    case 4: return kRed;
    case 14: return kYellow;
    case 2: return kGreen;
    }
    return Rgb{1, 2, 3};
}

struct DemoRun {
    RunResult result;
    std::vector<GifFrame> frames;
    std::string gif;
};

DemoRun run_demo(std::map<std::string, std::string> env) {
    DemoRun r;
    r.gif = scratch_dir() + "/tremolan.gif";
    env.emplace("VGA_DISPLAY", "none");
    env.emplace("VGA_CLOCK", "virtual");
    env.emplace("VGA_RECORD", r.gif);
    env.emplace("VGA_RECORD_RATE", "exact");   // a frame per refresh, to compare with the model
    r.result = run_program(TREMOLAN_PATH, env);
    std::string error;
    r.frames = read_gif_frames(r.gif, error);
    return r;
}

Rgb at(const GifFrame &f, int x, int y) { return f.rgb[y * 320 + x]; }

TEST(Tremolan, ShowsTheRisingFlameFrameByFrame) {
    const DemoRun r = run_demo({{"VGA_KEY_AFTER", "41"}});
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    EXPECT_EQ(r.result.out, kCredit);
    EXPECT_EQ(r.result.err, "");
    ASSERT_EQ(r.frames.size(), 41u);

    // Every recorded frame is the model's picture after that many frames.
    for (int n = 1; n <= 41; n++) {
        const std::vector<uint8_t> model = model_after(n);
        int wrong = 0;
        for (int i = 0; i < 64000; i++) wrong += !(r.frames[n - 1].rgb[i] == colour_of(model[i]));
        EXPECT_EQ(wrong, 0) << "frame " << n;
    }

    // Frame 1: rows 199, 198, 197 in red, yellow, green over x = 4..316.
    const GifFrame &f1 = r.frames[0];
    EXPECT_EQ(at(f1, 4, 199), kRed);
    EXPECT_EQ(at(f1, 316, 198), kYellow);
    EXPECT_EQ(at(f1, 160, 197), kGreen);
    EXPECT_EQ(at(f1, 3, 199), kBlack);
    EXPECT_EQ(at(f1, 317, 199), kBlack);
    EXPECT_EQ(at(f1, 160, 196), kBlack);
    // Frame 2: the lines one step up; row 197 turned from green to red.
    const GifFrame &f2 = r.frames[1];
    EXPECT_EQ(at(f2, 100, 197), kRed);
    EXPECT_EQ(at(f2, 100, 196), kYellow);
    EXPECT_EQ(at(f2, 100, 195), kGreen);
    EXPECT_EQ(at(f2, 100, 199), kRed);
    EXPECT_EQ(at(f2, 100, 198), kYellow);

    // After 40 frames: yellow and red stripes from row 120 down, green at 119.
    const GifFrame &f40 = r.frames[39];
    for (int y = 120; y < 200; y++) EXPECT_EQ(at(f40, 50, y), (y % 2 == 0) ? kYellow : kRed) << y;
    EXPECT_EQ(at(f40, 50, 119), kGreen);
    for (int y = 0; y < 119; y++) EXPECT_EQ(at(f40, 50, y), kBlack) << y;
    // Frame 41 starts again at the bottom: rows 119 and 197 are green.
    const GifFrame &f41 = r.frames[40];
    EXPECT_EQ(at(f41, 50, 119), kGreen);
    EXPECT_EQ(at(f41, 50, 197), kGreen);
    EXPECT_EQ(at(f41, 50, 199), kRed);
    EXPECT_EQ(at(f41, 50, 196), kYellow);
    // Black margins on every frame.
    for (const GifFrame &f : r.frames)
        for (int y = 0; y < 200; y++) {
            for (int x : {0, 1, 2, 3, 317, 318, 319}) ASSERT_EQ(at(f, x, y), kBlack) << x << "," << y;
        }
}

TEST(Tremolan, OneFramePerRefreshAtTheRefreshRate) {
    const DemoRun r = run_demo({{"VGA_KEY_AFTER", "140"}, {"VGA_STATS", "1"}});
    ASSERT_EQ(r.frames.size(), 140u);
    int total = 0;
    for (const GifFrame &f : r.frames) total += f.delay_cs;
    EXPECT_EQ(total, 200);   // 140 refreshes of 14.268 ms: 1.998 s
    // The 141st frame was drawn and waited for, but the key ended the run
    // before a refresh showed it.
    EXPECT_NE(r.result.err.find("140 refreshes, 141 retraces seen, 140 frames presented"), std::string::npos)
        << r.result.err;
}

// VGA_STATS gives the CPU time's share of one core only over a wall time
// long enough for it to mean something, and then as a share of the run's own
// time: headless, one thread, never more than the one core.
TEST(Tremolan, TheStatsShareOfOneCoreOnlyWhenItMeansSomething) {
    const RunResult quick = run_program(
        TREMOLAN_PATH, {{"VGA_DISPLAY", "none"}, {"VGA_CLOCK", "virtual"}, {"VGA_KEY_AFTER", "3"}, {"VGA_STATS", "1"}});
    EXPECT_NE(quick.err.find(" 3 refreshes, "), std::string::npos) << quick.err;
    EXPECT_EQ(quick.err.find("% of one core"), std::string::npos) << quick.err;
    EXPECT_NE(quick.err.find(" s cpu\n"), std::string::npos) << quick.err;

    const RunResult second = run_program(
        TREMOLAN_PATH, {{"VGA_DISPLAY", "none"}, {"VGA_CLOCK", "real"}, {"VGA_KEY_AFTER", "84"}, {"VGA_STATS", "1"}});
    const size_t at = second.err.find("% of one core)");
    ASSERT_NE(at, std::string::npos) << second.err;
    const double share = std::stod(second.err.substr(second.err.rfind('(', at) + 1));
    EXPECT_GE(share, 0.0);
    EXPECT_LE(share, 100.5) << second.err;
}

TEST(Tremolan, AKeyWaitingBeforeTheFirstFrameEndsAtOnce) {
    const DemoRun r = run_demo({{"VGA_KEY_AFTER", "0"}, {"VGA_STATS", "1"}});
    EXPECT_EQ(r.result.exit_code, 0);
    EXPECT_EQ(r.result.out, kCredit);
    // The recording is still a picture: the screen as it was, black.
    ASSERT_EQ(r.frames.size(), 1u);
    for (const Rgb &c : r.frames[0].rgb) ASSERT_EQ(c, kBlack);
    EXPECT_NE(r.result.err.find(" 0 frames presented"), std::string::npos) << r.result.err;
}

// The window's libraries (SDL2, libpng and what they bring) are a module of
// their own: a headless run never loads them, as the dynamic loader tells.
// A run with no display server to try does not load them either.
TEST(Tremolan, AHeadlessRunLoadsNoWindowLibraries) {
    for (const char *display : {"none", ""}) {
        SCOPED_TRACE(*display ? display : "chosen, with no display server");
        const RunResult r = run_program(TREMOLAN_PATH, {{"VGA_DISPLAY", display},
                                                        {"VGA_CLOCK", "virtual"},
                                                        {"VGA_KEY_AFTER", "3"},
                                                        {"VGA_STATS", ""},
                                                        {"DISPLAY", ""},
                                                        {"WAYLAND_DISPLAY", ""},
                                                        {"LD_DEBUG", "files"}});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, kCredit);
        ASSERT_NE(r.err.find("libvga_adapter"), std::string::npos) << "the loader said nothing";
        for (const char *library : {"libSDL2", "libpng", "libvga_window", "libX11", "libwayland"})
            EXPECT_EQ(r.err.find(library), std::string::npos) << library << " loaded";
    }
}

TEST(Tremolan, BadSettingStopsBeforeAnyModeSwitch) {
    for (const auto &[name, value] : std::vector<std::pair<std::string, std::string>>{
             {"VGA_CLOCK", "sometimes"},
             {"VGA_DISPLAY", "hologram"},
             {"VGA_KEY_AFTER", "soon"},
             {"VGA_RECORD", "run.avi"},
             {"VGA_RECORD_RATE", "fast"},
             {"VGA_RECORD_FORMAT", "bmp"},
             {"VGA_TERMINAL_COLOURS", "lots"},
             {"VGA_TERMINAL_GRAPHICS", "pixels"}}) {
        const DemoRun r = run_demo({{name, value}, {"VGA_KEY_AFTER", "1"}});
        EXPECT_EQ(r.result.exit_code, 2) << name;
        EXPECT_EQ(r.result.out, "") << name;
        EXPECT_NE(r.result.err.find(name), std::string::npos) << r.result.err;
        EXPECT_EQ(std::count(r.result.err.begin(), r.result.err.end(), '\n'), 1) << r.result.err;
        struct stat st;
        EXPECT_NE(stat(r.gif.c_str(), &st), 0) << "nothing recorded";
    }
}

// The demo recorded in every format, each read back by another program's
// reader: the run's emulated time, a frame for each refresh (the GIF: none
// shorter than 2 hundredths), and the flame as the model draws it.
TEST(Tremolan, EveryFormatKeepsTheRunsTimeAndItsPictures) {
    std::vector<std::string> formats{"gif"};
#ifdef VGA_HAVE_FFMPEG
    for (const char *f : {"mp4", "webm", "mkv", "png"}) formats.push_back(f);
#endif
    const std::string dir = scratch_dir();
    for (const std::string &ext : formats) {
        SCOPED_TRACE(ext);
        const std::string path = dir + "/tremolan." + ext;
        const RunResult run = run_program(TREMOLAN_PATH, {{"VGA_DISPLAY", "none"},
                                                          {"VGA_CLOCK", "virtual"},
                                                          {"VGA_KEY_AFTER", "70"},
                                                          {"VGA_RECORD", path}});
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const Media m = ext == "gif" || ext == "png" ? read_with_pillow(path) : read_with_ffmpeg(path);
        ASSERT_EQ(m.error, "");
        const double refresh_s = 359200.0 / 25175000;
        EXPECT_NEAR(m.total_s, 70 * refresh_s, refresh_s);
        if (ext == "gif") {
            for (const MediaFrame &f : m.frames) EXPECT_GE(f.duration_s, 0.02 - 1e-9);
        } else {
            EXPECT_EQ(m.frames.size(), 70u);
        }
        // The flame after 40 frames, where it is tallest, the frame that
        // starts again at the bottom, and the last (the GIF's last frame;
        // its others are the last picture of each 2-hundredth step).
        const int scale = m.width / 320;
        const bool lossy = ext == "mp4" || ext == "webm";
        for (const int n : ext == "gif" ? std::vector<int>{70} : std::vector<int>{40, 41, 70}) {
            const MediaFrame *f = n == 70 ? &m.frames.back() : &m.frames[n - 1];
            const std::vector<uint8_t> model = model_after(n);
            int wrong = 0;
            for (int y = 0; y < 200; y++)
                for (int x = 0; x < 320; x++) {
                    const Rgb want = colour_of(model[y * 320 + x]);
                    const uint8_t *got = &f->rgb[((size_t)(y * scale + scale / 2) * m.width + x * scale + scale / 2) * 3];
                    const int e = std::max({std::abs(got[0] - want.r), std::abs(got[1] - want.g), std::abs(got[2] - want.b)});
                    wrong += e > (lossy ? 40 : 0);
                }
            EXPECT_EQ(wrong, 0) << "frame " << n;
        }
    }
}

#ifdef NO_SCREEN_MALLOC_PATH
TEST(Tremolan, NoMemoryEndsAtOnceWithAFailureStatus) {
    const DemoRun r = run_demo({{"VGA_KEY_AFTER", "5"}, {"VGA_STATS", "1"}, {"LD_PRELOAD", NO_SCREEN_MALLOC_PATH}});
    EXPECT_EQ(r.result.out, "No mem");
    EXPECT_NE(r.result.exit_code, 0);
    EXPECT_EQ(r.result.err, "");   // the adapter never started: no figures either
    struct stat st;
    EXPECT_NE(stat(r.gif.c_str(), &st), 0);
}
#endif

}  // namespace
