// An X server that faults at any moment of the window's life, start-up
// included: killed, stopped, or its window destroyed by another client.
// Whatever the GL driver does meanwhile, Xlib never ends the process (no
// exit 1, no "XIO" line), the program never hangs, and no recording is
// left half written beside its name. Each at a bounded number of moments
// here; bench/x_server_faults.sh runs the same at hundreds.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "support/gif_frames.h"
#include "support/run_program.h"
#include "support/tools.h"
#ifdef HAVE_X_SERVER_SUPPORT
#include "support/x_server.h"
#endif

#ifdef HAVE_X_SERVER_SUPPORT
namespace {

const char *const kCredit = "Tremolan xDD CoDe:[Vundrel] : Halvmire";


std::map<std::string, std::string> window_env(const XServer &x, const std::string &display, const std::string &gif) {
    return {{"VGA_DISPLAY", display}, {"DISPLAY", x.name()}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""},
            {"VGA_RECORD", gif}};
}

void no_core() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

// What any ending of a run on a faulting server must be: never Xlib's
// exit, never a fault of ours (a crash signal comes only from inside the
// GL driver, and then the recording is complete all the same), and the
// recording whole or absent, nothing beside it.
void expect_a_sound_ending(const RunResult &r, const std::string &dir) {
    EXPECT_NE(r.exit_code, 1) << r.err;
    EXPECT_EQ(r.err.find("XIO"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("X Error"), std::string::npos) << r.err;
    EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 2 || r.signal == SIGTERM || r.signal == SIGSEGV ||
                r.signal == SIGABRT || r.signal == SIGBUS)
        << "exit " << r.exit_code << ", signal " << r.signal << ": " << r.err;
    const std::set<std::string> left = directory_entries(dir);
    for (const std::string &e : left) EXPECT_EQ(e, "rec.gif");
    if (!left.empty()) {
        std::string error;
        read_gif_frames(dir + "/rec.gif", error);
        EXPECT_EQ(error, "");
    }
}

// Killed at moments of the start (SDL's connection, the window, the GL
// driver) and after it: asked for by name, a window that cannot be had is
// exit 2 with one line; chosen automatically, the run goes on without it;
// lost once up, it counts as a key and the demo ends as usual.
TEST(XServerFaults, KilledAtAnyMomentOfTheStartNothingEndsTheProcessButTheProgram) {
    ASSERT_TRUE(tool_installed("Xvfb"));
    int round = 0;
    for (int ms : {0, 40, 90, 150, 250, 400, 700, 1200}) {
        for (const char *display : {"window", ""}) {
            SCOPED_TRACE(std::to_string(ms) + " ms, VGA_DISPLAY=" + display);
            XServer x(640, 480);
            ASSERT_TRUE(x.ok());
            const std::string dir = scratch_dir();
            RunningProgram p(TREMOLAN_PATH, window_env(x, display, dir + "/rec.gif"), "", no_core);
            std::this_thread::sleep_for(std::chrono::milliseconds(ms + 7 * (round++ % 5)));
            x.kill_server();
            const auto killed = std::chrono::steady_clock::now();
            // Nothing asks for a key once the window is gone but the loss
            // itself; a run gone on headless is ended by a break.
            while (p.running() && std::chrono::steady_clock::now() - killed < std::chrono::seconds(6))
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (p.running()) kill(p.pid(), SIGTERM);
            const RunResult r = p.finish(10);
            expect_a_sound_ending(r, dir);
            if (r.exit_code == 2) {
                EXPECT_EQ(std::string(display), "window") << r.err;
                EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            }
            if (r.exit_code == 0) {
                EXPECT_EQ(r.out, kCredit);
            }
        }
    }
}

// Stopped (SIGSTOP: its socket still takes connections, nothing answers)
// at moments of the start: the program is held some second at most beyond
// its start, then goes on without the window (chosen automatically) or
// ends with exit 2 (asked for by name); stopped once the window is up, the
// run goes on, and a break ends it however the server stands.
TEST(XServerFaults, StoppedAtAnyMomentOfTheStartTheProgramIsNotHeld) {
    ASSERT_TRUE(tool_installed("Xvfb"));
    for (int ms : {0, 30, 80, 150, 300, 600, 1500}) {
        for (const char *display : {"window", ""}) {
            SCOPED_TRACE(std::to_string(ms) + " ms, VGA_DISPLAY=" + display);
            XServer x(640, 480);
            ASSERT_TRUE(x.ok());
            const std::string dir = scratch_dir();
            RunningProgram p(TREMOLAN_PATH, window_env(x, display, dir + "/rec.gif"), "", no_core);
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            x.pause_server();
            const auto stopped = std::chrono::steady_clock::now();
            // Given up on and gone on (a frame recorded), or refused, well
            // within the time a held start would take.
            bool recording = false;
            while (p.running() && std::chrono::steady_clock::now() - stopped < std::chrono::seconds(8) &&
                   !(recording = wait_for_a_recorded_frame(dir + "/rec.gif", 0.05))) {
            }
            const double held = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count();
            EXPECT_TRUE(recording || !p.running()) << "held " << held << " s: " << p.err_so_far();
            EXPECT_LT(held, 5.0) << p.err_so_far();
            kill(p.pid(), SIGTERM);
            const RunResult r = p.finish(15);
            x.resume_server();
            expect_a_sound_ending(r, dir);
            if (r.exit_code == 2) {
                EXPECT_EQ(std::string(display), "window") << r.err;
                EXPECT_NE(r.err.find("VGA_DISPLAY=window: the display server stopped answering"), std::string::npos)
                    << r.err;
            }
        }
    }
}

// Another client destroys the window (xdotool windowclose, no window
// manager to ask): never Xlib's exit; as closing the window does, the
// program takes it as a key and ends as usual, during a Pause too.
TEST(XServerFaults, AWindowDestroyedByAnotherClientEndsTheRunAsAKeyPausedOrNot) {
    ASSERT_TRUE(tool_installed("Xvfb"));
    ASSERT_TRUE(tool_installed("xdotool"));
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        XServer x(640, 480);
        ASSERT_TRUE(x.ok());
        const std::string dir = scratch_dir();
        RunningProgram p(TREMOLAN_PATH, window_env(x, "window", dir + "/rec.gif"));
        const unsigned long w = x.wait_for_window(p.pid(), 20);
        ASSERT_NE(w, 0u) << p.err_so_far();
        ASSERT_TRUE(wait_for_a_recorded_frame(dir + "/rec.gif", 20));
        const std::string xdotool = "DISPLAY=" + x.name() + " xdotool ";
        if (paused) {
            ASSERT_EQ(system((xdotool + "windowfocus --sync " + std::to_string(w) + " key Pause").c_str()), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        ASSERT_EQ(system((xdotool + "windowclose " + std::to_string(w)).c_str()), 0);
        const RunResult r = p.finish(15);
        EXPECT_EQ(r.signal, 0) << r.err;
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, kCredit);
        EXPECT_EQ(r.err, "vga: the window was destroyed by another program: the run goes on without a window\n");
        expect_a_sound_ending(r, dir);
    }
}

}  // namespace
#endif
