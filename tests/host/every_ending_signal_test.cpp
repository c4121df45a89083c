// The signals whose default ends a process beyond the usual ones (SIGTRAP,
// SIGSYS, SIGIO, SIGPWR, SIGSTKFLT, the real-time signals), on each display
// and with each recording format: the run ends by the signal, the host as it
// was found, the recording whole at its name (or, for the animated PNG, no
// file), nothing beside it. The signal kept for interrupts ends nothing. A
// signal at any moment of the start, and SIGKILL at any moment, leave no
// file beside the name.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <set>
#include <thread>

#include "signals/break_signals.h"
#include "host/terminal/cell_encoder.h"
#include "host/terminal/tty_mode.h"
#include "support/gif_frames.h"
#include "support/media_frames.h"
#include "support/pty_run.h"
#include "support/run_program.h"
#include "support/tools.h"
#ifdef HAVE_X_SERVER_SUPPORT
#include "support/x_server.h"
#endif

namespace {

std::vector<int> rarer_ends() {
    return {SIGTRAP, SIGSYS, SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMIN + 2, SIGRTMAX - 1, SIGRTMAX};
}

std::vector<std::string> formats() {
#ifdef VGA_HAVE_FFMPEG
    return {"gif", "mp4", "webm", "mkv", "png"};
#else
    return {"gif"};
#endif
}

std::string name_of(int sig) {
    if (sig >= SIGRTMIN && sig <= SIGRTMAX) return "SIGRTMIN+" + std::to_string(sig - SIGRTMIN);
    return sigabbrev_np(sig) ? std::string("SIG") + sigabbrev_np(sig) : std::to_string(sig);
}


// No core file from the crash signals among them.
void no_core() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    signal(SIGHUP, SIG_DFL);
}

// The recording `name` in `dir` after a run ended by a signal with frames
// shown: whole and readable, alone in its directory; for the animated PNG
// (which a handler cannot complete) nothing at all.
void expect_whole_or_none(const std::string &dir, const std::string &name) {
    const std::string ext = name.substr(name.rfind('.') + 1);
    if (ext == "png") {
        EXPECT_EQ(directory_entries(dir), std::set<std::string>{}) << "a file left of an animated PNG";
        return;
    }
    ASSERT_EQ(directory_entries(dir), std::set<std::string>{name});
    const std::string path = dir + "/" + name;
    if (ext == "gif") {
        std::string error;
        const std::vector<GifFrame> frames = read_gif_frames(path, error);
        EXPECT_EQ(error, "");
        EXPECT_GE(frames.size(), 1u);   // the first whole piece came before the signal
        return;
    }
    const Media m = read_with_ffmpeg(path);
    EXPECT_EQ(m.error, "");
    EXPECT_GE(m.frames.size(), 1u);
}

// Waits until the recording has its first whole piece in the file (the
// encoders hold their first frames back a while, longer on a busy host);
// the animated PNG, which has none before its end, runs a while.
bool let_it_record(const std::string &path) {
    if (path.substr(path.size() - 4) == ".png") {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        return true;
    }
    return wait_for_a_recorded_frame(path, 20);
}

TEST(EveryEndingSignal, HeadlessEachEndsTheRunAndCompletesEachFormat) {
    const std::vector<std::string> fs = formats();
    const std::vector<int> sigs = rarer_ends();
    for (size_t i = 0; i < sigs.size() + fs.size(); i++) {
        const int sig = sigs[i % sigs.size()];
        const std::string ext = fs[i % fs.size()];
        SCOPED_TRACE(name_of(sig) + " with " + ext);
        const std::string dir = scratch_dir();
        RunningProgram p(TREMOLAN_PATH, {{"VGA_DISPLAY", "none"}, {"VGA_RECORD", dir + "/rec." + ext}}, "", no_core);
        ASSERT_TRUE(let_it_record(dir + "/rec." + ext)) << p.err_so_far();
        ASSERT_TRUE(p.running()) << p.err_so_far();
        kill(p.pid(), sig);
        const RunResult r = p.finish(10);
        EXPECT_EQ(r.signal, sig) << r.err;
        EXPECT_EQ(r.err, "");
        expect_whole_or_none(dir, "rec." + ext);
    }
}

TEST(EveryEndingSignal, InTheTerminalEachPutsItBackAndCompletesEachFormat) {
    const std::vector<std::string> fs = formats();
    const std::vector<int> sigs = rarer_ends();
    for (size_t i = 0; i < sigs.size() + fs.size(); i++) {
        const int sig = sigs[i % sigs.size()];
        const std::string ext = fs[(i + 2) % fs.size()];
        SCOPED_TRACE(name_of(sig) + " with " + ext);
        const std::string dir = scratch_dir();
        PtyRun run(TREMOLAN_PATH,
                   {{"VGA_DISPLAY", "terminal"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"TERM", "xterm-256color"},
                    {"VGA_RECORD", dir + "/rec." + ext}},
                   90, 30, no_core);
        ASSERT_TRUE(run.read_until([](const std::string &o) { return count_of(o, vga::kSyncEnd) >= 10; }, 20))
            << run.err();
        ASSERT_TRUE(let_it_record(dir + "/rec." + ext)) << run.err();
        kill(run.pid(), sig);
        ASSERT_TRUE(run.wait(10));
        EXPECT_EQ(run.signal(), sig) << run.err();
        EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
        const std::string &out = run.output();
        const size_t given = out.rfind(vga::kGiveScreen);
        ASSERT_NE(given, std::string::npos) << "the screen was never given back";
        EXPECT_EQ(out.substr(given), vga::kGiveScreen) << "written after the terminal was given back";
        EXPECT_EQ(run.err(), "");
        expect_whole_or_none(dir, "rec." + ext);
    }
}

#ifdef HAVE_X_SERVER_SUPPORT
TEST(EveryEndingSignal, InAWindowEachEndsTheRunAndCompletesEachFormat) {
    ASSERT_TRUE(tool_installed("Xvfb"));
    XServer x(800, 600);
    ASSERT_TRUE(x.ok());
    const std::vector<std::string> fs = formats();
    const std::vector<int> sigs = rarer_ends();
    for (size_t i = 0; i < sigs.size(); i++) {
        const int sig = sigs[i];
        const std::string ext = fs[(i + 4) % fs.size()];
        SCOPED_TRACE(name_of(sig) + " with " + ext);
        const std::string dir = scratch_dir();
        RunningProgram p(TREMOLAN_PATH,
                         {{"VGA_DISPLAY", "window"}, {"DISPLAY", x.name()}, {"WAYLAND_DISPLAY", ""},
                          {"SDL_VIDEODRIVER", ""}, {"VGA_RECORD", dir + "/rec." + ext}},
                         "", no_core);
        const unsigned long w = x.wait_for_window(p.pid(), 20);
        ASSERT_NE(w, 0u) << p.err_so_far();
        ASSERT_TRUE(let_it_record(dir + "/rec." + ext)) << p.err_so_far();
        kill(p.pid(), sig);
        const RunResult r = p.finish(10);
        EXPECT_EQ(r.signal, sig) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(x.wait_until_gone(w, 5)) << "the window stayed";
        expect_whole_or_none(dir, "rec." + ext);
    }
}

// The recording F10 starts in the window is completed by a signal too,
// beside the one VGA_RECORD asked for.
TEST(EveryEndingSignal, TheF10RecordingIsCompletedBesideTheAskedOne) {
    ASSERT_TRUE(tool_installed("Xvfb"));
    ASSERT_TRUE(tool_installed("xdotool"));
    XServer x(800, 600);
    ASSERT_TRUE(x.ok());
    const std::string dir = scratch_dir(), asked = scratch_dir();
    RunningProgram p(TREMOLAN_PATH,
                     {{"VGA_DISPLAY", "window"}, {"DISPLAY", x.name()}, {"WAYLAND_DISPLAY", ""},
                      {"SDL_VIDEODRIVER", ""}, {"VGA_RECORD", asked + "/rec.gif"}},
                     dir, no_core);
    const unsigned long w = x.wait_for_window(p.pid(), 20);
    ASSERT_NE(w, 0u) << p.err_so_far();
    const std::string keys = "DISPLAY=" + x.name() + " xdotool windowfocus --sync " + std::to_string(w) + " key F10";
    ASSERT_EQ(system(keys.c_str()), 0);
    const auto t0 = std::chrono::steady_clock::now();
    while (p.err_so_far().find("(F10 stops it)") == std::string::npos &&
           std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(p.err_so_far().find("(F10 stops it)"), std::string::npos) << p.err_so_far();
    const std::set<std::string> none_yet = directory_entries(dir);
    EXPECT_EQ(none_yet, std::set<std::string>{}) << "the F10 recording stands at its name before it is whole";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    kill(p.pid(), SIGUSR1);
    const RunResult r = p.finish(10);
    EXPECT_EQ(r.signal, SIGUSR1) << r.err;
    const std::set<std::string> made = directory_entries(dir);
    ASSERT_EQ(made.size(), 1u);
    const std::string name = *made.begin();
    EXPECT_EQ(name.rfind("tremolan-", 0), 0u) << name;
    expect_whole_or_none(dir, name);
    expect_whole_or_none(asked, "rec.gif");
}
#endif

// The signal kept for delivering interrupts is not one of the ends: its
// default (nothing) stands, and the run goes on.
TEST(EveryEndingSignal, TheInterruptSignalEndsNothing) {
    const std::string dir = scratch_dir();
    RunningProgram p(TREMOLAN_PATH, {{"VGA_DISPLAY", "none"}, {"VGA_RECORD", dir + "/rec.gif"}});
    ASSERT_TRUE(wait_for_a_recorded_frame(dir + "/rec.gif", 20)) << p.err_so_far();
    for (int n = 0; n < 5; n++) kill(p.pid(), vga::kInterruptSignal);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(p.running());
    kill(p.pid(), SIGTERM);
    EXPECT_EQ(p.finish(10).signal, SIGTERM);
    expect_whole_or_none(dir, "rec.gif");
}

// A signal at every moment of the first half second, while the adapter
// opens its display and its recording (VP9's encoder is slow to start):
// the run ends by it, and what stands at the name is a whole recording or
// nothing, never a file beside it.
TEST(EveryEndingSignal, AtAnyMomentOfTheStartNothingIsLeftBesideTheName) {
    const std::vector<std::string> fs = formats();
    // A crash signal sent from outside: SIGABRT (the sanitizers take SIGSEGV
    // for themselves until the adapter is in place).
    const int sigs[] = {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGABRT, SIGRTMIN};
    int n = 0;
    for (int ms = 0; ms <= 500; ms += 20, n++) {
        const int sig = sigs[n % 6];
        const std::string ext = fs[n % fs.size()];
        SCOPED_TRACE(name_of(sig) + " after " + std::to_string(ms) + " ms with " + ext);
        const std::string dir = scratch_dir();
        RunningProgram p(TREMOLAN_PATH, {{"VGA_DISPLAY", "none"}, {"VGA_RECORD", dir + "/rec." + ext}}, "", no_core);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        kill(p.pid(), sig);
        const RunResult r = p.finish(10);
        EXPECT_EQ(r.signal, sig) << r.err;
        const std::set<std::string> left = directory_entries(dir);
        if (left.empty()) continue;   // ended before a whole piece was written
        ASSERT_EQ(left, std::set<std::string>{"rec." + ext});
        if (ext == "gif") {
            std::string error;
            read_gif_frames(dir + "/rec.gif", error);
            EXPECT_EQ(error, "");
        } else {
            EXPECT_EQ(read_with_ffmpeg(dir + "/rec." + ext).error, "");
        }
    }
}

// SIGKILL cannot be handled: the recording made unnamed until it is whole
// leaves nothing at all, at any moment.
TEST(EveryEndingSignal, SigkillAtAnyMomentLeavesNoFile) {
    const std::vector<std::string> fs = formats();
    int n = 0;
    for (int ms = 0; ms <= 1000; ms += 100, n++) {
        const std::string ext = fs[n % fs.size()];
        SCOPED_TRACE(std::to_string(ms) + " ms with " + ext);
        const std::string dir = scratch_dir();
        RunningProgram p(TREMOLAN_PATH, {{"VGA_DISPLAY", "none"}, {"VGA_RECORD", dir + "/rec." + ext}});
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        kill(p.pid(), SIGKILL);
        EXPECT_EQ(p.finish(10).signal, SIGKILL);
        EXPECT_EQ(directory_entries(dir), std::set<std::string>{});
    }
}

}  // namespace
