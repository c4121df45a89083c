// The mouse in the window on a private X server (Xvfb): the pointer moved
// and its buttons pressed with xdotool, as a person would, reach int 0x33
// in the mode's coordinates, and the driver's cursor is in the picture.
#ifdef HAVE_X_SERVER_SUPPORT
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/gif_frames.h"
#include "support/run_program.h"
#include "support/tools.h"
#include "support/x_server.h"
#include "support/xvfb_window_test.h"

namespace {

class WindowMouse : public XvfbWindowTest {
protected:
    // The screen point at the middle of picture pixel (px, py): the window
    // on this screen is 984x744, the picture 960x720 at its middle.
    std::string screen_point(const ScreenRect &win, int px, int py) const {
        const double left = win.x + (win.w - 960) / 2.0, top = win.y + (win.h - 720) / 2.0;
        return std::to_string((int)(left + (px + 0.5) * 3)) + " " + std::to_string((int)(top + (py + 0.5) * 3.6));
    }
};

// Waits (at most 10 s) for the program to say `line` on standard error.
bool says(RunningProgram &p, const std::string &line) {
    for (int i = 0; i < 200; i++) {
        if (p.err_so_far().find(line + "\n") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST_F(WindowMouse, PointerAndButtonsReachInt33InMode13Coordinates) {
    RunningProgram p(MOUSE_REPORTER_PATH, env());
    const unsigned long w = x_->wait_for_window(p.pid(), 20);
    ASSERT_NE(w, 0u) << p.err_so_far();
    const ScreenRect win = x_->window_rect(w);
    ASSERT_EQ(win.w, 984);
    ASSERT_TRUE(says(p, "mouse 320,100 0")) << "the reset's place: " << p.err_so_far();

    struct Step {
        std::string action;   // xdotool's, with @ for the picture pixel's screen point
        int px, py;
        std::string said;
    };
    const Step steps[] = {
        {"mousemove @", 100, 50, "mouse 200,50 0"},
        {"mousedown 1", 0, 0, "mouse 200,50 1"},
        {"mousemove @", 250, 190, "mouse 500,190 1"},   // dragged
        {"mouseup 1", 0, 0, "mouse 500,190 0"},
        {"mousedown 3", 0, 0, "mouse 500,190 2"},
        {"mouseup 3", 0, 0, "mouse 500,190 0"},
        {"mousedown 2", 0, 0, "mouse 500,190 4"},
        {"mouseup 2", 0, 0, "mouse 500,190 0"},
    };
    for (const Step &s : steps) {
        std::string action = s.action;
        if (const size_t at = action.find('@'); at != std::string::npos)
            action.replace(at, 1, screen_point(win, s.px, s.py));
        xdotool(action);
        EXPECT_TRUE(says(p, s.said)) << action << ": " << p.err_so_far();
    }

    // The arrow's hot spot at (250,190): its white inside a few pixels
    // down, the program's colour 1 beside it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Screenshot shot = x_->grab_screen();
    auto pixel = [&](int px, int py) {
        int sx = 0, sy = 0;
        std::sscanf(screen_point(win, px, py).c_str(), "%d %d", &sx, &sy);
        return shot.at(sx, sy);
    };
    EXPECT_EQ(pixel(251, 193), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixel(262, 190), (Rgb{0, 0, 170}));

    xdotool("windowfocus --sync " + std::to_string(w) + " key x");
    const RunResult r = p.finish(20);
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

}  // namespace
#endif
