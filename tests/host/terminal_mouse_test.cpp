// The mouse in the terminal: a program that resets the driver turns the
// terminal's mouse tracking on (SGR reports), its reports reach int 0x33
// as the picture's pixels under their cells and never as keys, and the
// tracking is off again when the terminal is given back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/sgr_mouse.h"
#include "host/terminal/tty_mode.h"
#include "support/pty_run.h"

namespace {

using namespace vga;

std::map<std::string, std::string> terminal_env() {
    return {{"VGA_DISPLAY", "terminal"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"TERM", "xterm-256color"},
            {"COLORTERM", "truecolor"}, {"VGA_TERMINAL_GRAPHICS", "blocks"}};
}

bool err_says(PtyRun &run, const std::string &line) {
    for (int i = 0; i < 100; i++) {
        if (run.err().find(line + "\n") != std::string::npos) return true;
        run.read_until([](const std::string &) { return false; }, 0.05);
    }
    return false;
}

TEST(TerminalMouse, ReportsReachTheDriverAndTrackingEndsWithThePicture) {
    PtyRun run(MOUSE_REPORTER_PATH, terminal_env(), 120, 40);
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(run.read_until([](const std::string &o) { return o.find(kMouseTrackingOn) != std::string::npos; }, 20))
        << run.err();
    ASSERT_TRUE(err_says(run, "mouse 320,100 0")) << run.err();
    // In 120x40 the picture is columns 7..112 (106 of them) and all 80 half
    // rows: cell 61,20 (from 1) is pixel 161,97, the driver's 322,97.
    struct Step {
        std::string report, said;
    };
    const Step steps[] = {
        {"\x1b[<35;61;20M", "mouse 322,97 0"},    // a motion, no button
        {"\x1b[<0;61;20M", "mouse 322,97 1"},     // left pressed
        {"\x1b[<32;8;1M", "mouse 2,2 1"},         // dragged to the picture's first cell: the pixel at its middle
        {"\x1b[<0;8;1m", "mouse 2,2 0"},          // released
        {"\x1b[<2;120;40M", "mouse 638,197 2"},   // the right button past the picture's corner
        {"\x1b[<2;120;40m", "mouse 638,197 0"},
    };
    for (const Step &s : steps) {
        run.type(s.report);
        EXPECT_TRUE(err_says(run, s.said)) << s.said << ": " << run.err();
    }
    // Reports are never keys: the program is still running.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run.type("q");
    ASSERT_TRUE(run.wait(10));
    EXPECT_EQ(run.exit_code(), 0) << run.err();
    const std::string &out = run.output();
    const size_t off = out.rfind(kMouseTrackingOff), given = out.rfind(kGiveScreen);
    ASSERT_NE(off, std::string::npos);
    ASSERT_NE(given, std::string::npos);
    EXPECT_LT(off, given);
    EXPECT_EQ(out.find(kMouseTrackingOn, off), std::string::npos) << "turned on again after";
}

}  // namespace
