// Every signal that ends a process, on the displays that hold the host:
// the process ends by that very signal, promptly, with the terminal exactly
// as it was found and the recording readable; and a signal the program
// caught itself stays the program's.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/tty_mode.h"
#include "support/gif_frames.h"
#include "support/pty_run.h"
#include "support/run_program.h"

namespace {

using namespace vga;

const char *const kCredit = "Tremolan xDD CoDe:[Vundrel] : Halvmire";
const int kBreaks[] = {SIGINT, SIGTERM, SIGHUP};
const int kOtherEnds[] = {SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

std::map<std::string, std::string> terminal_env(std::map<std::string, std::string> more = {}) {
    more.emplace("VGA_DISPLAY", "terminal");
    more.emplace("DISPLAY", "");
    more.emplace("WAYLAND_DISPLAY", "");
    more.emplace("TERM", "xterm-256color");
    return more;
}

bool painted(const std::string &out, int frames) { return count_of(out, kSyncEnd) >= frames; }

// The terminal as found: its settings field by field, and the screen given
// back as the last thing written, with no frame after it.
void expect_terminal_as_found(const PtyRun &run, const std::string &after_give_back = "") {
    EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
    const std::string &out = run.output();
    const size_t given = out.rfind(kGiveScreen);
    ASSERT_NE(given, std::string::npos) << "the screen was never given back";
    EXPECT_EQ(out.find(kSyncBegin, given), std::string::npos) << "painted after giving the screen back";
    EXPECT_EQ(out.substr(given + std::string(kGiveScreen).size()), after_give_back);
}

std::vector<GifFrame> recording(const std::string &path) {
    std::string error;
    std::vector<GifFrame> frames = read_gif_frames(path, error);
    EXPECT_EQ(error, "") << path;
    return frames;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The sleeper's ten pictures, each with one more line: the recording (one
// frame per changed refresh) holds them all, one frame each.
void expect_the_sleepers_frames(const std::string &gif) {
    const std::vector<GifFrame> frames = recording(gif);
    ASSERT_EQ(frames.size(), 10u);
    for (int f = 0; f < 10; f++)
        for (int line = 0; line < 10; line++)
            EXPECT_EQ(frames[f].index[line * 10 * 320], line <= f ? line + 1 : 0) << "frame " << f << ", line " << line;
}

// Back in text mode and working without a call of the adapter: nothing on
// the host to put back, so each break ends the program at once, by the
// signal, its recording complete.
TEST(EndingSignals, InTextModeABreakEndsTheProgramAtOnceHeadless) {
    for (int sig : kBreaks) {
        SCOPED_TRACE(strsignal(sig));
        const std::string gif = scratch_dir() + "/sleeper.gif";
        RunningProgram p(TEXT_MODE_SLEEPER_PATH, {{"VGA_DISPLAY", "none"}, {"VGA_CLOCK", "virtual"}, {"VGA_RECORD", gif}, {"VGA_RECORD_RATE", "exact"}});
        const auto t0 = std::chrono::steady_clock::now();
        while (p.err_so_far().find("in text mode") == std::string::npos && seconds_since(t0) < 20) usleep(10000);
        ASSERT_NE(p.err_so_far().find("in text mode"), std::string::npos) << "never reached text mode";
        kill(p.pid(), sig);
        const auto sent = std::chrono::steady_clock::now();
        const RunResult r = p.finish(20);
        EXPECT_EQ(r.signal, sig) << r.err;
        EXPECT_LT(seconds_since(sent), 5.0) << "the break waited for the sleep";
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "in text mode\n");
        expect_the_sleepers_frames(gif);
    }
}

TEST(EndingSignals, InTextModeABreakEndsTheProgramAtOnceInTheTerminal) {
    for (int sig : kBreaks) {
        SCOPED_TRACE(strsignal(sig));
        const std::string gif = scratch_dir() + "/sleeper.gif";
        PtyRun run(TEXT_MODE_SLEEPER_PATH, terminal_env({{"VGA_CLOCK", "virtual"}, {"VGA_RECORD", gif}, {"VGA_RECORD_RATE", "exact"}}), 80, 24);
        ASSERT_TRUE(run.read_until([&](const std::string &) { return run.err() == "in text mode\n"; }, 20))
            << run.err();
        kill(run.pid(), sig);
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_TRUE(run.wait(20));
        EXPECT_EQ(run.signal(), sig) << run.err();
        EXPECT_LT(seconds_since(sent), 5.0) << "the break waited for the sleep";
        expect_terminal_as_found(run);   // given back at the switch to text mode
        EXPECT_EQ(run.err(), "in text mode\n");
        expect_the_sleepers_frames(gif);
    }
}

// The demo on the terminal display, each other signal whose default ends a
// process sent while the picture is up: it ends by it, the terminal put back
// from the handler, the recording readable.
TEST(EndingSignals, EveryOtherFatalSignalPutsTheTerminalBackAndCompletesTheRecording) {
    for (int sig : kOtherEnds) {
        SCOPED_TRACE(strsignal(sig));
        const std::string gif = scratch_dir() + "/fatal.gif";
        PtyRun run(TREMOLAN_PATH, terminal_env({{"VGA_RECORD", gif}}), 90, 30);
        ASSERT_TRUE(run.read_until([](const std::string &o) { return painted(o, 10); }, 20)) << run.err();
        kill(run.pid(), sig);
        ASSERT_TRUE(run.wait(10));
        EXPECT_EQ(run.signal(), sig) << run.err();
        EXPECT_EQ(run.err(), "");
        expect_terminal_as_found(run);
        const std::string &out = run.output();
        EXPECT_EQ(out.compare(out.rfind(kGiveScreen) - 1, 1, kCancelSequence), 0) << "not put back by the handler";
        EXPECT_GT(recording(gif).size(), 3u);
    }
}

// The same headless: nothing to put back, the recording complete all the
// same.
TEST(EndingSignals, EveryOtherFatalSignalCompletesTheRecordingHeadless) {
    for (int sig : kOtherEnds) {
        SCOPED_TRACE(strsignal(sig));
        const std::string gif = scratch_dir() + "/fatal.gif";
        RunningProgram p(TREMOLAN_PATH, {{"VGA_DISPLAY", "none"}, {"VGA_RECORD", gif}});
        ASSERT_TRUE(wait_for_a_recorded_frame(gif, 20)) << p.err_so_far();   // the picture up
        usleep(300000);                                                     // and frames more
        ASSERT_TRUE(p.running()) << p.err_so_far();
        kill(p.pid(), sig);
        const RunResult r = p.finish(10);
        EXPECT_EQ(r.signal, sig) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_GT(recording(gif).size(), 3u);
    }
}

// A program that caught SIGINT and SIGUSR1 before its first call of the
// adapter keeps its handlers: it ends its own way, and the adapter's
// shut-down at exit gives the terminal back.
TEST(EndingSignals, AHandlerTheProgramInstalledFirstStaysItsOwn) {
    struct Way {
        const char *name;
        int sig;
        std::string keys;
    };
    for (const Way &w : {Way{"SIGINT", SIGINT, ""}, Way{"Ctrl+C", SIGINT, "\x03"}, Way{"SIGUSR1", SIGUSR1, ""}}) {
        SCOPED_TRACE(w.name);
        PtyRun run(OWN_HANDLERS_PATH, terminal_env(), 80, 24);
        ASSERT_TRUE(run.read_until([](const std::string &o) { return painted(o, 5); }, 20)) << run.err();
        if (w.keys.empty()) kill(run.pid(), w.sig);
        else run.type(w.keys);
        ASSERT_TRUE(run.wait(10));
        EXPECT_EQ(run.signal(), 0);
        EXPECT_EQ(run.exit_code(), 0) << run.err();
        expect_terminal_as_found(run, "ended by its own handler of signal " + std::to_string(w.sig));
    }
}

// A file size limit (ulimit -f) while recording, SIGXFSZ at its default:
// the recording stops with one line saying why, the run goes on to its
// credit, and the terminal is put back as it was.
TEST(EndingSignals, AFileSizeLimitStopsTheRecordingNotTheRun) {
    const std::string gif = scratch_dir() + "/limited.gif";
    PtyRun run(TREMOLAN_PATH,
               terminal_env({{"VGA_RECORD", gif}, {"VGA_CLOCK", "virtual"}, {"VGA_KEY_AFTER", "400"}}), 80, 24, [] {
                   const rlimit limit{8192, RLIM_INFINITY};
                   setrlimit(RLIMIT_FSIZE, &limit);
               });
    ASSERT_TRUE(run.wait(30));
    EXPECT_EQ(run.signal(), 0);
    EXPECT_EQ(run.exit_code(), 0) << run.err();
    EXPECT_EQ(run.err(), "vga: cannot record to " + gif + ": File too large; the run goes on without a recording\n");
    expect_terminal_as_found(run, kCredit);
}

}  // namespace
