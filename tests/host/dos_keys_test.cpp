// getch in an old DOS program, with keys typed at the terminal and pressed
// in the window: each key taken once, in order, a key without a character
// as 0 and then its scan code, and nothing left behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "host/terminal/tty_mode.h"
#include "support/far_pointer_note.h"
#include "support/pty_run.h"
#include "support/run_program.h"
#include "support/tools.h"
#ifdef HAVE_X_SERVER_SUPPORT
#include "support/x_server.h"
#endif

namespace {

using namespace std::chrono_literals;


TEST(DosKeys, GetchTakesEachKeyTypedAtTheTerminal) {
    PtyRun run(DOS_KEYS_PATH,
               {{"VGA_DISPLAY", "terminal"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"TERM", "xterm-256color"}},
               80, 24);
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(run.read_until([](const std::string &o) { return o.find("\x1b[?2026l") != std::string::npos; }, 20))
        << run.err();
    for (const char *key : {"a", "\x1b[A", "\x1bOP", "\x1b"}) {
        run.type(key);
        std::this_thread::sleep_for(100ms);   // one key per read, as a person types them
    }
    ASSERT_TRUE(run.wait(10)) << run.err();
    EXPECT_EQ(run.exit_code(), 0) << run.err();
    const std::string &out = run.output();
    const size_t given = out.rfind(vga::kGiveScreen);
    ASSERT_NE(given, std::string::npos);
    // The terminal turns the line end into CR LF.
    EXPECT_EQ(out.substr(given + std::strlen(vga::kGiveScreen)), "97 0 72 0 59 27 no key left\r\n");
    EXPECT_EQ(run.unread_input(), "");   // every key was read: none is left for the shell
    EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
}

#ifdef HAVE_X_SERVER_SUPPORT
// In the window F1 is the host's (the overlay): F2 (0, 0x3C) stands for the
// function keys. Pause halts the program and the x after it only ends the
// halt: neither reaches getch.
TEST(DosKeys, GetchTakesEachKeyPressedInTheWindow) {
    ASSERT_TRUE(tool_installed("Xvfb"));
    ASSERT_TRUE(tool_installed("xdotool"));
    XServer x(1024, 768);
    ASSERT_TRUE(x.ok()) << "Xvfb did not start";
    RunningProgram p(DOS_KEYS_PATH, {{"DISPLAY", x.name()}, {"VGA_DISPLAY", "window"}, {"WAYLAND_DISPLAY", ""},
                                     {"SDL_VIDEODRIVER", ""}});
    const unsigned long w = x.wait_for_window(p.pid(), 20);
    ASSERT_NE(w, 0u) << p.err_so_far();
    std::this_thread::sleep_for(300ms);
    const std::string cmd = "DISPLAY=" + x.name() + " xdotool windowfocus --sync " + std::to_string(w) +
                            " key --delay 50 a Pause x Up F2 Escape >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const RunResult r = p.finish(20);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "97 0 72 0 60 27 no key left\n");
    EXPECT_EQ(without_far_pointer_note(r.err), "");
}
#endif

}  // namespace
