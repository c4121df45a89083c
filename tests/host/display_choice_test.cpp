// Which display a run gets: the one asked for in VGA_DISPLAY, or the best
// one this machine has. A display asked for that cannot be had is one clear
// line and exit status 2, before any mode switch: never another display.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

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

// The names come from the table of displays, the window's too in a build
// without it.
TEST(DisplayChoice, ADisplayOfNoKnownNameIsRefusedWithTheNamesThereAre) {
    expect_refused(run_with({{"VGA_DISPLAY", "screen"}, {"DISPLAY", ""}}),
                   "vga: VGA_DISPLAY must be one of window, terminal, none, not 'screen'\n");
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

// Standard output a terminal, standard input not (a file, /dev/null): the
// picture could be shown but no key could end the program, so the terminal
// display is refused, with the terminal left untouched.
TEST(DisplayChoice, ATerminalAskedForWithStandardInputNotATerminalIsRefused) {
    const std::string text = scratch_dir() + "/input.txt";
    std::ofstream(text) << "keys from a file\n";
    for (const std::string &input : {text, std::string("/dev/null")}) {
        SCOPED_TRACE(input);
        int master = -1, slave = -1;
        ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
        RunningProgram p(TREMOLAN_PATH, {{"VGA_DISPLAY", "terminal"}, {"VGA_KEY_AFTER", "3"}, {"DISPLAY", ""}}, "",
                         [&] {
                             dup2(slave, STDOUT_FILENO);
                             const int in = open(input.c_str(), O_RDONLY);
                             dup2(in, STDIN_FILENO);
                         });
        const RunResult r = p.finish(30);
        expect_refused(r, "VGA_DISPLAY=terminal: standard input is not a terminal");
        // This end still holds the terminal open: what was written waits.
        fcntl(master, F_SETFL, O_NONBLOCK);
        char buf[256];
        EXPECT_LE(read(master, buf, sizeof buf), 0) << "the terminal was written to";
        close(slave);
        close(master);
    }
}

TEST(DisplayChoice, WithNoDisplayServerAndNoTerminalTheRunIsHeadless) {
    for (const char *display : {"", ":999"}) {
        const RunResult r = run_with({{"VGA_DISPLAY", ""}, {"DISPLAY", display}});
        EXPECT_EQ(r.exit_code, 0) << display << ": " << r.err;
        EXPECT_EQ(r.out, kCredit);
        EXPECT_EQ(r.err, "") << display;
    }
}

// Chosen automatically, nothing shown, and no key can ever come (standard
// input not a terminal, no VGA_KEY_AFTER): one line says what was chosen,
// why, and how the run ends; it then runs until a signal. Asked for on
// purpose, the same run says nothing.
TEST(DisplayChoice, AHeadlessRunThatNoKeyCanEndSaysSoInOneLineUnlessAskedFor) {
    for (const char *display : {"", "none"}) {
        SCOPED_TRACE(std::string("VGA_DISPLAY=") + display);
        RunningProgram p(TREMOLAN_PATH, {{"VGA_DISPLAY", display}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""},
                                         {"SDL_VIDEODRIVER", ""}, {"VGA_KEY_AFTER", ""}, {"VGA_STATS", ""}});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(p.running()) << p.err_so_far();
        kill(p.pid(), SIGTERM);
        const RunResult r = p.finish(10);
        EXPECT_EQ(r.signal, SIGTERM);
        EXPECT_EQ(r.out, "");
        if (*display) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(r.err.rfind("vga: ", 0), 0u) << r.err;
            for (const char *what : {"standard input is not a terminal", "VGA_DISPLAY=none", "no key can come",
                                     "VGA_KEY_AFTER=N", "signal"})
                EXPECT_NE(r.err.find(what), std::string::npos) << what << " in " << r.err;
        }
    }
}

}  // namespace
