// Which display a run gets: the one asked for in VGA_DISPLAY, or the best
// one this machine has. A display asked for that cannot be had is one clear
// line and exit status 2, before any mode switch: never another display.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/run_program.h"

namespace {

const char *const kCredit = "Tremolan xDD CoDe:[Vundrel] : Halvmire";

// Standard input /dev/null and output a pipe: no terminal here.
RunResult run_with(std::map<std::string, std::string> env) {
    env.emplace("VGA_CLOCK", "virtual");
    env.emplace("VGA_KEY_AFTER", "3");
    env.emplace("WAYLAND_DISPLAY", "");
    env.emplace("SDL_VIDEODRIVER", "");
    return run_program(TREMOLAN_PATH, env, 30);
}

void expect_refused(const RunResult &r, const std::string &why) {
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_EQ(r.out, "");   // not even the credit: it stopped before the mode switch
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
}

TEST(DisplayChoice, AWindowAskedForWithoutADisplayServerIsRefused) {
    expect_refused(run_with({{"VGA_DISPLAY", "window"}, {"DISPLAY", ""}}),
#ifdef VGA_HAVE_WINDOW
                   "VGA_DISPLAY=window: no display server");
#else
                   "VGA_DISPLAY=window: this build has no window display");
#endif
}

#ifdef VGA_HAVE_WINDOW
TEST(DisplayChoice, AWindowAskedForOnADisplayServerThatDoesNotAnswerIsRefused) {
    expect_refused(run_with({{"VGA_DISPLAY", "window"}, {"DISPLAY", ":999"}}),
                   "VGA_DISPLAY=window: the display server does not answer (DISPLAY=:999)");
}
#endif

TEST(DisplayChoice, ATerminalAskedForWithoutATerminalIsRefused) {
    expect_refused(run_with({{"VGA_DISPLAY", "terminal"}, {"DISPLAY", ""}}),
                   "VGA_DISPLAY=terminal: standard output is not a terminal");
}

TEST(DisplayChoice, WithNoDisplayServerAndNoTerminalTheRunIsHeadless) {
    for (const char *display : {"", ":999"}) {
        const RunResult r = run_with({{"VGA_DISPLAY", ""}, {"DISPLAY", display}});
        EXPECT_EQ(r.exit_code, 0) << display << ": " << r.err;
        EXPECT_EQ(r.out, kCredit);
        EXPECT_EQ(r.err, "") << display;
    }
}

}  // namespace
