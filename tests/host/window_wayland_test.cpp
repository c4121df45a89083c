// The window display under a Wayland compositor (sway's headless backend):
// the picture shown, a key typed into the window ends the demo with its
// credit, and closing the window counts as a key.
//
// weston 10's headless backend is no host for this: it offers no seat, and
// SDL 2.26 crashes inside SDL_Init on it.
#ifdef VGA_HAVE_WINDOW
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "support/run_program.h"
#include "support/wayland_compositor.h"

namespace {

const char *const kCredit = "Tremolan xDD CoDe:[Vundrel] : Halvmire";

bool near(const Rgb &a, int r, int g, int b) {
    return std::abs(a.r - r) <= 12 && std::abs(a.g - g) <= 12 && std::abs(a.b - b) <= 12;
}
bool flame(const Rgb &c) { return near(c, 170, 0, 0) || near(c, 255, 255, 85) || near(c, 0, 170, 0); }

class WindowWayland : public ::testing::Test {
protected:
    void SetUp() override {
        sway_ = std::make_unique<WaylandCompositor>();
        if (!sway_->ok()) GTEST_SKIP() << "no Wayland compositor for the test: " << sway_->why();
        dir_ = scratch_dir();
    }

    std::map<std::string, std::string> env() const {
        std::map<std::string, std::string> e = sway_->client_env();
        e["VGA_DISPLAY"] = "";   // chosen because a display server answers
        e["SDL_VIDEODRIVER"] = "";
        // SDL (2.26) has no plain window surface on Wayland: its own texture
        // one it must be, whatever the run around the test asks for X11.
        e["SDL_FRAMEBUFFER_ACCELERATION"] = "";
#ifdef __SANITIZE_ADDRESS__
        // That texture is Mesa's GL, which is unloaded at exit holding blocks
        // only its own globals pointed to; LeakSanitizer cannot name the
        // unloaded library to suppress them. The other checks stay on.
        e["ASAN_OPTIONS"] = "detect_leaks=0";
#endif
        return e;
    }

    // Waits until the flame shows after its first sweep (40 frames: its top
    // stays put from then on), and returns the screen rows and columns it
    // spans (from the middle column and the middle of the block).
    bool wait_for_flame(int &top, int &bottom, int &left, int &right) {
        int last_top = -1, last_bottom = -1;
        for (int attempt = 0; attempt < 60; attempt++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const WaylandShot s = sway_->screenshot(dir_ + "/wayland.png");
            if (s.w == 0) continue;
            top = bottom = left = right = -1;
            for (int y = 0; y < s.h; y++)
                if (flame(s.at(s.w / 2, y))) {
                    if (top < 0) top = y;
                    bottom = y;
                }
            if (top < 0) continue;
            const int row = (top + bottom) / 2;
            for (int x = 0; x < s.w; x++)
                if (flame(s.at(x, row))) {
                    if (left < 0) left = x;
                    right = x;
                }
            if (top == last_top && bottom == last_bottom && bottom - top > 40) return true;
            last_top = top;
            last_bottom = bottom;
        }
        return false;
    }

    std::unique_ptr<WaylandCompositor> sway_;
    std::string dir_;
};

TEST_F(WindowWayland, ThePictureShowsAndAKeyEndsTheDemoWithItsCredit) {
    RunningProgram p(TREMOLAN_PATH, env());
    int top, bottom, left, right;
    ASSERT_TRUE(wait_for_flame(top, bottom, left, right)) << "no flame on the output; see " << dir_ << "/wayland.png\n"
                                                          << p.err_so_far();
    // The striped block: 313 columns by 81 rows of the picture, whose
    // pixels are 1.2 times as tall as wide.
    const double w = right - left + 1, h = bottom - top + 1;
    EXPECT_NEAR((w / 313) / (h / 81), 1 / 1.2, 0.03) << w << "x" << h;
    EXPECT_TRUE(p.running());
    ASSERT_TRUE(sway_->type("x"));
    const RunResult r = p.finish(20);
    EXPECT_EQ(r.exit_code, 0) << "signal " << r.signal << "\n" << r.err;
    EXPECT_EQ(r.out, kCredit);
}

TEST_F(WindowWayland, ClosingTheWindowCountsAsAKeyPress) {
    RunningProgram p(TREMOLAN_PATH, env());
    int top, bottom, left, right;
    ASSERT_TRUE(wait_for_flame(top, bottom, left, right)) << p.err_so_far();
    ASSERT_TRUE(sway_->close_focused());
    const RunResult r = p.finish(20);
    EXPECT_EQ(r.exit_code, 0) << "signal " << r.signal << "\n" << r.err;
    EXPECT_EQ(r.out, kCredit);
}

}  // namespace
#endif
