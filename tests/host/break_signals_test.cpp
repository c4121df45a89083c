// SIGINT, SIGTERM and SIGHUP on every display end the run at once, as a
// break does: no shut-down steps of the program's own (no credit), death by
// that very signal, the host as it was found, and a recording made during
// the run complete and readable.
#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/tty_mode.h"
#include "support/gif_frames.h"
#include "support/pty_run.h"
#include "support/run_program.h"
#include "support/tools.h"
#ifdef HAVE_X_SERVER_SUPPORT
#include "support/x_server.h"
#endif

namespace {

const int kBreaks[] = {SIGINT, SIGTERM, SIGHUP};

// The recording of a run ended by a break: whole, with the frames shown.
void expect_complete_recording(const std::string &path) {
    std::string error;
    const std::vector<GifFrame> frames = read_gif_frames(path, error);
    EXPECT_EQ(error, "") << path;
    EXPECT_GT(frames.size(), 3u) << path;
}

TEST(BreakSignals, HeadlessTheRunEndsByTheSignalWithItsRecordingComplete) {
    for (int sig : kBreaks) {
        SCOPED_TRACE(strsignal(sig));
        const std::string gif = scratch_dir() + "/break.gif";
        RunningProgram p(TREMOLAN_PATH, {{"VGA_DISPLAY", "none"}, {"VGA_RECORD", gif}}, "",
                         [] { signal(SIGHUP, SIG_DFL); });
        // The picture up (however slow the start, under a sanitizer say),
        // then some frames more.
        ASSERT_TRUE(wait_for_a_recorded_frame(gif, 20)) << p.err_so_far();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(p.running()) << p.err_so_far();
        kill(p.pid(), sig);
        const RunResult r = p.finish(10);
        EXPECT_EQ(r.signal, sig) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        expect_complete_recording(gif);
    }
}

TEST(BreakSignals, InTheTerminalTheRunEndsByTheSignalWithTheTerminalAsFound) {
    for (int sig : kBreaks) {
        SCOPED_TRACE(strsignal(sig));
        const std::string gif = scratch_dir() + "/break.gif";
        PtyRun run(TREMOLAN_PATH,
                   {{"VGA_DISPLAY", "terminal"}, {"DISPLAY", ""}, {"TERM", "xterm-256color"}, {"VGA_RECORD", gif}},
                   90, 30);
        ASSERT_TRUE(run.read_until([](const std::string &o) { return count_of(o, vga::kSyncEnd) >= 10; }, 20))
            << run.err();
        kill(run.pid(), sig);
        ASSERT_TRUE(run.wait(10));
        EXPECT_EQ(run.signal(), sig) << run.err();
        EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
        const std::string &out = run.output();
        const size_t given = out.rfind(vga::kGiveScreen);
        ASSERT_NE(given, std::string::npos);
        EXPECT_EQ(out.substr(given), vga::kGiveScreen) << "written after the terminal was given back";
        EXPECT_EQ(run.err(), "");
        expect_complete_recording(gif);
    }
}

#ifdef HAVE_X_SERVER_SUPPORT
TEST(BreakSignals, InAWindowTheRunEndsByTheSignalAndTheWindowGoes) {
    ASSERT_TRUE(tool_installed("Xvfb"));
    XServer x(800, 600);
    ASSERT_TRUE(x.ok());
    for (int sig : kBreaks) {
        SCOPED_TRACE(strsignal(sig));
        const std::string gif = scratch_dir() + "/break.gif";
        RunningProgram p(TREMOLAN_PATH,
                         {{"VGA_DISPLAY", "window"}, {"DISPLAY", x.name()}, {"WAYLAND_DISPLAY", ""},
                          {"SDL_VIDEODRIVER", ""}, {"VGA_RECORD", gif}},
                         "", [] { signal(SIGHUP, SIG_DFL); });
        const unsigned long w = x.wait_for_window(p.pid(), 20);
        ASSERT_NE(w, 0u) << p.err_so_far();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(p.pid(), sig);
        const RunResult r = p.finish(10);
        EXPECT_EQ(r.signal, sig) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(x.wait_until_gone(w, 5)) << "the window stayed";
        expect_complete_recording(gif);
    }
}
#endif

}  // namespace
