// The terminal display in a pseudo-terminal the test holds: every byte the
// program writes is read back, and after every way out the terminal's
// settings are compared with what they were before it started.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/tty_mode.h"
#include "support/pty_run.h"
#include "support/term_cells.h"

namespace {

using namespace vga;

const char *const kCredit = "Tremolan xDD CoDe:[Vundrel] : Halvmire";
const Rgb kBlack{0, 0, 0};

std::map<std::string, std::string> terminal_env(std::map<std::string, std::string> more = {}) {
    more.emplace("VGA_DISPLAY", "terminal");
    more.emplace("DISPLAY", "");
    more.emplace("WAYLAND_DISPLAY", "");
    more.emplace("TERM", "xterm-256color");
    more.emplace("COLORTERM", "truecolor");   // the colours exact, unless a test says otherwise
    more.emplace("VGA_TERMINAL_GRAPHICS", "blocks");   // half blocks: the pseudo-terminal answers no questions
    return more;
}

bool painted(const std::string &out, int frames) { return count_of(out, kSyncEnd) >= frames; }

// What the terminal shows after the output from `from` on, on a screen of
// cols x rows.
TermScreen replay(const std::string &out, size_t from, size_t to, int cols, int rows) {
    TermScreen screen(cols, rows);
    screen.feed(out.substr(from, to - from));
    return screen;
}

// The control sequences ESC [ numbers final in `out` (not the private
// ones, ESC [ ? ...): each final byte with its numbers.
struct Csi {
    char final;
    std::vector<int> numbers;
};
std::vector<Csi> control_sequences(const std::string &out) {
    std::vector<Csi> found;
    for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
        size_t end = at + 2;
        while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';')) end++;
        if (end >= out.size() || out[end] == '?') continue;
        Csi csi{out[end], {}};
        std::stringstream list(out.substr(at + 2, end - at - 2));
        for (std::string n; std::getline(list, n, ';');) csi.numbers.push_back(n.empty() ? 0 : std::stoi(n));
        found.push_back(csi);
    }
    return found;
}

// The colour forms in the SGR sequences of `out`: "38;2" for 24-bit, "38;5"
// for 256 colours, "16" for 30..37, 40..47, 90..97 and 100..107.
std::set<std::string> colour_forms(const std::string &out) {
    std::set<std::string> forms;
    for (const Csi &csi : control_sequences(out)) {
        if (csi.final != 'm') continue;
        const std::vector<int> &p = csi.numbers;
        for (size_t i = 0; i < p.size(); i++) {
            if ((p[i] == 38 || p[i] == 48) && i + 1 < p.size()) {
                forms.insert(p[i + 1] == 2 ? "38;2" : "38;5");
                i += p[i + 1] == 2 ? 4 : 2;
            } else if ((p[i] >= 30 && p[i] <= 37) || (p[i] >= 40 && p[i] <= 47) || (p[i] >= 90 && p[i] <= 97) ||
                       (p[i] >= 100 && p[i] <= 107)) {
                forms.insert("16");
            }
        }
    }
    return forms;
}

// The terminal's peak memory, in kB.
long peak_memory_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

TEST(TerminalPty, TheDemoInTheTerminalThenAKeyGivesEverythingBackAndStaysUnread) {
    PtyRun run(TREMOLAN_PATH, terminal_env({{"VGA_STATS", "1"}}), 120, 40);
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(run.read_until([](const std::string &o) { return painted(o, 60); }, 20)) << run.err();
    // While the picture is up the terminal is raw, signals kept.
    const termios during = run.settings_now();
    EXPECT_FALSE(during.c_lflag & (ICANON | ECHO));
    EXPECT_TRUE(during.c_lflag & ISIG);

    run.type("q");
    ASSERT_TRUE(run.wait(10));
    EXPECT_EQ(run.exit_code(), 0) << run.err();
    const std::string &out = run.output();

    // It took the screen first, gave it back after the last frame, and the
    // credit came after that, on the user's own screen.
    ASSERT_EQ(out.find(kTakeScreen), 0u) << out.substr(0, 40);
    const size_t given = out.rfind(kGiveScreen);
    ASSERT_NE(given, std::string::npos);
    EXPECT_LT(out.rfind(kSyncBegin), given);
    EXPECT_EQ(out.substr(given), std::string(kGiveScreen) + kCredit);
    EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
    EXPECT_EQ(run.unread_input(), "q");   // the key is left for whatever runs next

    // Every frame was whole and drawn on the screen; the last shows the
    // flame at the bottom of a 4:3 picture centred in 120x40 (columns
    // 7..112, all 80 half rows), black above the flame and in the border.
    const TermScreen screen = replay(out, 0, given, 120, 40);
    ASSERT_TRUE(screen.errors().empty()) << screen.errors().front();
    EXPECT_GT(screen.at(60, 39).bottom().r, 150);   // red and yellow, mixed
    EXPECT_GT(screen.at(60, 39).bottom().g, 150);
    EXPECT_EQ(screen.at(60, 5).top(), kBlack);
    EXPECT_EQ(screen.at(3, 39).bottom(), kBlack);    // border
    EXPECT_EQ(screen.at(116, 39).bottom(), kBlack);
    // At most one frame per refresh, fewer when the terminal is slow.
    const std::string err = run.err();
    const size_t at = err.find(" frames presented");
    ASSERT_NE(at, std::string::npos) << err;
    const int presented = std::stoi(err.substr(err.rfind(' ', at - 1) + 1));
    EXPECT_LE(count_of(out, kSyncBegin), presented);
    EXPECT_GT(count_of(out, kSyncBegin), 0);
}

TEST(TerminalPty, ChosenWhenThereIsNoDisplayServerAndTheConsoleIsATerminal) {
    PtyRun run(TREMOLAN_PATH, terminal_env({{"VGA_DISPLAY", ""}, {"VGA_KEY_AFTER", "30"}}), 80, 24);
    ASSERT_TRUE(run.wait(20));
    EXPECT_EQ(run.exit_code(), 0) << run.err();
    EXPECT_EQ(run.output().find(kTakeScreen), 0u);
    EXPECT_GT(count_of(run.output(), kSyncBegin), 0);
    EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
}

TEST(TerminalPty, FollowsTheTerminalsSize) {
    PtyRun run(TREMOLAN_PATH, terminal_env(), 100, 40);
    ASSERT_TRUE(run.read_until([](const std::string &o) { return painted(o, 10); }, 20)) << run.err();
    const size_t before_resize = run.output().size();
    run.resize(60, 20);
    // The next frames are painted for 60x20: nothing is written off that
    // screen, and the picture is fitted into it (53 columns from column 3).
    ASSERT_TRUE(run.read_until([&](const std::string &o) { return count_of(o.substr(before_resize), kSyncEnd) >= 10; }, 20));
    run.type("x");
    ASSERT_TRUE(run.wait(10));
    const std::string &out = run.output();
    const size_t first = out.find(kSyncBegin, before_resize);
    const size_t given = out.rfind(kGiveScreen);
    // A frame may have been on its way when the size changed; the whole
    // repaint for the new size follows it.
    size_t repaint = first;
    for (size_t at = first; at < given; at = out.find(kSyncBegin, at + 1)) {
        TermScreen probe(60, 20);
        const size_t end = out.find(kSyncEnd, at);
        probe.feed(out.substr(at, end - at));
        if (probe.glyphs_written() == 60 * 20) {
            repaint = at;
            break;
        }
    }
    const TermScreen screen = replay(out, repaint, given, 60, 20);
    ASSERT_TRUE(screen.errors().empty()) << screen.errors().front();
    EXPECT_EQ(screen.glyphs_written() >= 60 * 20, true);
    EXPECT_EQ(screen.at(1, 19).bottom(), kBlack);    // border left of column 3
    EXPECT_GT(screen.at(30, 19).bottom().r, 150);    // the flame at the bottom
    EXPECT_EQ(screen.at(30, 2).top(), kBlack);
    EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
}

// The first frame from `from` on that paints every cell of a cols x rows
// screen and nothing off it: where it starts, or npos.
size_t whole_frame_for(const std::string &out, size_t from, int cols, int rows) {
    for (size_t at = out.find(kSyncBegin, from); at != std::string::npos; at = out.find(kSyncBegin, at + 1)) {
        const size_t end = out.find(kSyncEnd, at);
        if (end == std::string::npos) return std::string::npos;
        TermScreen probe(cols, rows);
        probe.feed(out.substr(at, end - at));
        if (probe.errors().empty() && probe.glyphs_written() == cols * rows) return at;
    }
    return std::string::npos;
}

// Shrunk to a few cells, even one, and back: each size gets a whole frame
// of its own, nothing is written off the screen, and at the old size the
// picture is whole again.
TEST(TerminalPty, ShrunkToAFewCellsAndBackThePictureIsRedrawnAtEachSize) {
    PtyRun run(TREMOLAN_PATH, terminal_env(), 100, 30);
    ASSERT_TRUE(run.read_until([](const std::string &o) { return painted(o, 5); }, 20)) << run.err();
    size_t last_whole = std::string::npos;
    for (const auto &[cols, rows] : {std::pair{2, 1}, {1, 1}, {3, 2}, {1, 1}, {100, 30}}) {
        SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
        const size_t from = run.output().size();
        run.resize(cols, rows);
        ASSERT_TRUE(run.read_until(
            [&, c = cols, r = rows](const std::string &o) {
                last_whole = whole_frame_for(o, from, c, r);
                return last_whole != std::string::npos;
            },
            20));
    }
    // Frames go on at the size restored; then a key ends the demo as usual.
    ASSERT_TRUE(run.read_until([&](const std::string &o) { return count_of(o.substr(last_whole), kSyncEnd) >= 10; }, 20));
    run.type("x");
    ASSERT_TRUE(run.wait(10));
    EXPECT_EQ(run.exit_code(), 0) << run.err();
    const std::string &out = run.output();
    const size_t given = out.rfind(kGiveScreen);
    ASSERT_NE(given, std::string::npos);
    EXPECT_EQ(out.substr(given), std::string(kGiveScreen) + kCredit);
    const TermScreen screen = replay(out, last_whole, given, 100, 30);
    ASSERT_TRUE(screen.errors().empty()) << screen.errors().front();
    EXPECT_GT(screen.at(50, 29).bottom().r, 150);   // the flame at the bottom
    EXPECT_EQ(screen.at(50, 3).top(), kBlack);
    EXPECT_EQ(screen.at(2, 29).bottom(), kBlack);   // the border
    EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
}

// Every way out puts the terminal back: its settings exactly, and the screen
// (the give-back sequence is the last thing the display writes).
TEST(TerminalPty, EveryWayOutLeavesTheTerminalAsItWas) {
    struct Way {
        const char *name;
        const char *program;
        std::string keys;   // typed, or
        int sig;            // sent
        int exit_code, died_of;
        bool in_haste;      // given back from a signal handler
    };
    const Way ways[] = {
        {"a key: mode 3, credit", TREMOLAN_PATH, "k", 0, 0, 0, false},
        {"exit while in mode 0x13", EXIT_IN_GRAPHICS_PATH, "k", 0, 0, 0, false},
        {"Ctrl+C", TREMOLAN_PATH, "\x03", 0, -1, SIGINT, false},
        {"SIGINT", TREMOLAN_PATH, "", SIGINT, -1, SIGINT, false},
        {"SIGTERM", TREMOLAN_PATH, "", SIGTERM, -1, SIGTERM, false},
        {"SIGHUP", TREMOLAN_PATH, "", SIGHUP, -1, SIGHUP, false},
        {"Ctrl+\\ (SIGQUIT)", TREMOLAN_PATH, "\x1c", 0, -1, SIGQUIT, true},
        {"SIGSEGV", TREMOLAN_PATH, "", SIGSEGV, -1, SIGSEGV, true},
        {"SIGABRT", TREMOLAN_PATH, "", SIGABRT, -1, SIGABRT, true},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.name);
        PtyRun run(w.program, terminal_env(), 90, 30);
        ASSERT_TRUE(run.read_until([](const std::string &o) { return painted(o, 1); }, 20)) << run.err();
        if (!w.keys.empty()) run.type(w.keys);
        if (w.sig) kill(run.pid(), w.sig);
        ASSERT_TRUE(run.wait(10));
        EXPECT_EQ(run.exit_code(), w.exit_code) << run.err();
        EXPECT_EQ(run.signal(), w.died_of);
        EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
        const std::string &out = run.output();
        const size_t given = out.rfind(kGiveScreen);
        ASSERT_NE(given, std::string::npos);
        EXPECT_EQ(out.find(kSyncBegin, given), std::string::npos) << "painted after giving the screen back";
        if (w.in_haste) {
            EXPECT_EQ(out.compare(given - 1, 1, kCancelSequence), 0);
        }
        const std::string after = out.substr(given + std::string(kGiveScreen).size());
        // A break ends without the program's own shut-down: no credit.
        EXPECT_EQ(after, w.program == std::string(TREMOLAN_PATH) && w.exit_code == 0 ? kCredit : "");
    }
}

#ifdef NO_SCREEN_MALLOC_PATH
// No memory for the screen: "No mem" on the user's own screen, as it
// stands, and the terminal never taken (no mode switch, nothing drawn).
TEST(TerminalPty, NoMemoryIsTheTextAloneAndTheTerminalUntouched) {
    PtyRun run(TREMOLAN_PATH, terminal_env({{"LD_PRELOAD", NO_SCREEN_MALLOC_PATH}}), 80, 24);
    ASSERT_TRUE(run.wait(20));
    EXPECT_NE(run.exit_code(), 0);
    EXPECT_EQ(run.signal(), 0);
    EXPECT_EQ(run.output(), "No mem");
    EXPECT_EQ(run.err(), "");
    EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
}
#endif

TEST(TerminalPty, ClosingTheTerminalEndsTheProgramWithoutHanging) {
    PtyRun run(TREMOLAN_PATH, terminal_env(), 80, 24);
    ASSERT_TRUE(run.read_until([](const std::string &o) { return painted(o, 5); }, 20));
    run.hang_up();   // the terminal window is closed: SIGHUP, and writes fail
    ASSERT_TRUE(run.wait(10));
    EXPECT_EQ(run.signal(), SIGHUP);
}

// The colours the terminal says it has, or those VGA_TERMINAL_COLOURS
// names, and no other kind.
TEST(TerminalPty, ColoursInTheFormsTheTerminalHasOrTheSettingNames) {
    const struct {
        const char *term, *colorterm, *setting;
        std::set<std::string> forms;
    } cases[] = {
        {"xterm-256color", "truecolor", "", {"38;2"}},
        {"xterm-256color", "", "", {"38;5"}},
        {"linux", "", "", {"16"}},
        {"xterm-256color", "truecolor", "16", {"16"}},
        {"linux", "", "24bit", {"38;2"}},
        {"linux", "", "256", {"38;5"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.term) + " COLORTERM=" + c.colorterm + " VGA_TERMINAL_COLOURS=" + c.setting);
        PtyRun run(TREMOLAN_PATH,
                   terminal_env({{"TERM", c.term}, {"COLORTERM", c.colorterm}, {"VGA_TERMINAL_COLOURS", c.setting}}),
                   100, 30);
        ASSERT_TRUE(run.read_until([](const std::string &o) { return painted(o, 20); }, 20)) << run.err();
        run.type("x");
        ASSERT_TRUE(run.wait(10));
        EXPECT_EQ(run.exit_code(), 0) << run.err();
        const std::string &out = run.output();
        const size_t given = out.rfind(kGiveScreen);
        ASSERT_NE(given, std::string::npos);
        EXPECT_EQ(colour_forms(out.substr(0, given)), c.forms);
        EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
    }
}

// The Linux console end to end: 16 foregrounds on 8 backgrounds. The demo's
// yellow (a bright colour) is drawn, and never asked for as a background
// (SGR 100..107, which the console shows dark).
TEST(TerminalPty, TheLinuxConsoleIsAskedForNoBrightBackground) {
    PtyRun run(TREMOLAN_PATH, terminal_env({{"TERM", "linux"}, {"COLORTERM", ""}}), 100, 30);
    ASSERT_TRUE(run.read_until([](const std::string &o) { return painted(o, 20); }, 20)) << run.err();
    run.type("x");
    ASSERT_TRUE(run.wait(10));
    EXPECT_EQ(run.exit_code(), 0) << run.err();
    const std::string &out = run.output();
    const size_t given = out.rfind(kGiveScreen);
    ASSERT_NE(given, std::string::npos);
    for (const Csi &csi : control_sequences(out.substr(0, given))) {
        if (csi.final != 'm') continue;
        for (int n : csi.numbers) {
            ASSERT_FALSE(n >= 100 && n <= 107) << "a bright background, SGR " << n;
        }
    }
    const TermScreen screen = replay(out, 0, given, 100, 30);
    ASSERT_TRUE(screen.errors().empty()) << screen.errors().front();
    const Rgb yellow{255, 255, 85};
    int yellow_halves = 0;
    for (int r = 0; r < 30; r++)
        for (int c = 0; c < 100; c++) yellow_halves += (screen.at(c, r).top() == yellow) + (screen.at(c, r).bottom() == yellow);
    EXPECT_GT(yellow_halves, 100) << "the flame's yellow rows";
    EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
}

// A terminal that says it is 65535 cells square: the program works out no
// more than the picture doubled, in the middle, and ends as usual.
TEST(TerminalPty, AHugeTerminalCostsNoMoreThanAPictureDoubled) {
    PtyRun run(TREMOLAN_PATH, terminal_env(), 65535, 65535);
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(run.read_until([](const std::string &o) { return painted(o, 30); }, 20)) << run.err();
    const long peak = peak_memory_kb(run.pid());
    ASSERT_GT(peak, 0);
    EXPECT_LT(peak, 200 * 1024) << "kB at the peak";
    run.type("x");
    ASSERT_TRUE(run.wait(10)) << "the shut-down took too long";
    EXPECT_EQ(run.exit_code(), 0) << run.err();
    const std::string &out = run.output();
    EXPECT_EQ(out.substr(out.rfind(kGiveScreen)), std::string(kGiveScreen) + kCredit);
    // Every cell written inside the 640x200 area in the middle
    // (32447 + 1 .. 32447 + 640, 32667 + 1 .. 32667 + 200), the rest erased
    // to the border colour before.
    int moves = 0;
    for (const Csi &csi : control_sequences(out)) {
        if (csi.final != 'H') continue;
        ASSERT_EQ(csi.numbers.size(), 2u);
        const int row = csi.numbers[0], col = csi.numbers[1];
        moves++;
        ASSERT_GE(row, 32668);
        ASSERT_LE(row, 32867);
        ASSERT_GE(col, 32448);
        ASSERT_LE(col, 33087);
    }
    EXPECT_GT(moves, 30);
    const size_t first = out.find(kSyncBegin);
    ASSERT_NE(first, std::string::npos);
    const std::string erase = std::string(kSyncBegin) + "\x1b[48;2;0;0;0m\x1b[2J";
    EXPECT_EQ(out.compare(first, erase.size(), erase), 0) << out.substr(first, 40);
}

// A picture that does not change costs the terminal nothing.
TEST(TerminalPty, AStillPictureWritesNothingMore) {
    PtyRun run(EXIT_IN_GRAPHICS_PATH, terminal_env(), 80, 24);
    ASSERT_TRUE(run.read_until([](const std::string &o) { return painted(o, 1); }, 20)) << run.err();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));   // the picture is drawn and shown
    run.read_until([](const std::string &) { return false; }, 0.2);
    const size_t settled = run.output().size();
    run.read_until([](const std::string &) { return false; }, 1.0);
    EXPECT_EQ(run.output().size(), settled) << "written while nothing changed";
    run.type("x");
    ASSERT_TRUE(run.wait(10));
    EXPECT_EQ(run.exit_code(), 0);
}

// A terminal that takes only 100 kB a second (a slow link) while the
// colours fade, every frame new: it still gets a new picture every second
// or so, and the pace leaves it time of its own (a program writing frame
// after frame would keep it busy all the time).
TEST(TerminalPty, ASlowTerminalStillGetsNewPicturesAndTimeOfItsOwn) {
    PtyRun run(PALETTE_EXAMPLE_PATH, terminal_env(), 80, 24);
    ASSERT_TRUE(run.read_until([](const std::string &o) { return painted(o, 1); }, 20)) << run.err();
    const size_t from = run.output().size();
    const double idle = run.read_slowly(100000, 6);
    const std::string seen = run.output().substr(from);
    EXPECT_GE(count_of(seen, kSyncBegin), 3) << seen.size() << " bytes";
    EXPECT_GT(idle, 0.25);   // unpaced, about 0.1 (the steps where the program was late)
    run.type("x");
    ASSERT_TRUE(run.wait(20)) << "the shut-down waited on the slow terminal too long";
    EXPECT_EQ(run.exit_code(), 0) << run.err();
    EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
}

}  // namespace
