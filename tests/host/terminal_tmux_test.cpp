// The terminal display in a real terminal: a tmux pane, looked at with
// capture-pane and typed at with send-keys.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "support/run_program.h"
#include "support/tools.h"
#include "support/term_cells.h"
#include "support/tmux_pane.h"
#include "support/tmux_session.h"

namespace {

const char *const kCredit = "Tremolan xDD CoDe:[Vundrel] : Halvmire";
const Rgb kBlack{0, 0, 0}, kRed{170, 0, 0}, kYellow{255, 255, 85}, kGreen{0, 170, 0};

// The demo's colour at picture pixel (x, y) once its first sweep is done,
// or `kGreen` where the climbing green row may be.
bool demo_colour_fits(int x, int y, const Rgb &c, int &green_rows_seen) {
    if (x < 4 || x > 316 || y < 119) return c == kBlack;
    if (y == 119) return c == kGreen;
    if (c == kGreen) {
        green_rows_seen++;
        return true;
    }
    return c == (y % 2 == 0 ? kYellow : kRed);
}

bool picture_up(TmuxSession &tmux) {
    if (tmux.format("#{alternate_on}") != "1") return false;
    const auto rows = parse_captured_pane(tmux.capture(true));
    for (const auto &row : rows)
        for (const TermCell &c : row)
            if (!(c.bottom() == kBlack) || !(c.top() == kBlack)) return true;
    return false;
}

class TerminalTmux : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tool_installed("tmux"));
        dir_ = scratch_dir();
    }
    std::string dir_;
};

TEST_F(TerminalTmux, TheFlameInAPaneThenAKeyLeavesThePaneSaneWithTheCreditAndTheKey) {
    TmuxSession tmux(320, 120, pane_script(dir_, TREMOLAN_PATH));
    ASSERT_TRUE(tmux.ok());
    ASSERT_TRUE(eventually([&] { return picture_up(tmux); }, 20)) << slurp(dir_ + "/err");
    std::this_thread::sleep_for(std::chrono::milliseconds(900));   // past the first sweep (40 frames)

    // 320 columns by 240 half rows: every pixel column is a cell column,
    // every picture row one or two half rows (nearest neighbour).
    const auto rows = parse_captured_pane(tmux.capture(true));
    ASSERT_GE(rows.size(), 120u);
    int green = 0, checked = 0;
    for (int r = 0; r < 120; r++) {
        for (int x : {0, 3, 4, 100, 160, 250, 316, 317, 319}) {
            ASSERT_LT((size_t)x, rows[r].size()) << "row " << r;
            const TermCell &cell = rows[r][x];
            const int top_y = (4 * r + 1) * 200 / 480, bottom_y = (4 * r + 3) * 200 / 480;
            int g = 0;
            EXPECT_TRUE(demo_colour_fits(x, top_y, cell.top(), g)) << x << "," << top_y;
            EXPECT_TRUE(demo_colour_fits(x, bottom_y, cell.bottom(), g)) << x << "," << bottom_y;
            if (x == 160) green += g;
            checked += 2;
        }
    }
    EXPECT_EQ(checked, 120 * 9 * 2);
    // The climbing green row: one or two picture rows (each one or two half
    // rows high), a frame on its way may show the next as well.
    EXPECT_GE(green, 1);
    EXPECT_LE(green, 8);

    tmux.send_keys({"x"});
    ASSERT_TRUE(eventually([&] { return exists(dir_ + "/done"); }, 20));
    EXPECT_EQ(slurp(dir_ + "/rc"), "0\n") << slurp(dir_ + "/err");
    expect_sane(tmux, dir_);
    EXPECT_NE(tmux.capture(false).find(kCredit), std::string::npos) << tmux.capture(false);
    EXPECT_EQ(slurp(dir_ + "/key"), "x");   // left in the terminal's input for what came next
}

bool near(const Rgb &a, const Rgb &b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// A terminal of 256 or 16 colours, told so only by TERM: the pane holds no
// 24-bit colour (and for 16 no 256-colour one either), and the flame is
// still the demo's red and yellow rows, in the nearest colours there are.
TEST_F(TerminalTmux, FewerColoursInTheTerminalsOwnFormsAndTheFlameStillRecognisable) {
    const struct {
        const char *term;
        TermCell::Form form;
        int tolerance;   // to the nearest colour the terminal has
        std::vector<std::string> never;
    } cases[] = {
        {"xterm-256color", TermCell::Form::Indexed, 10, {";2;"}},
        {"linux", TermCell::Form::Sixteen, 0, {";2;", ";5;"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.term);
        const std::string dir = scratch_dir();
        TmuxSession tmux(320, 120, pane_script(dir, TREMOLAN_PATH, std::string("COLORTERM= TERM=") + c.term));
        ASSERT_TRUE(tmux.ok());
        ASSERT_TRUE(eventually([&] { return picture_up(tmux); }, 20)) << slurp(dir + "/err");
        std::this_thread::sleep_for(std::chrono::milliseconds(900));   // past the first sweep

        const std::string captured = tmux.capture(true);
        for (const std::string &form : c.never) EXPECT_EQ(captured.find(form), std::string::npos) << form;
        const auto rows = parse_captured_pane(captured);
        ASSERT_GE(rows.size(), 120u);
        int red = 0, yellow = 0, checked = 0;
        for (int r = 0; r < 120; r++)
            for (int x : {0, 4, 100, 160, 250, 316, 319}) {
                ASSERT_LT((size_t)x, rows[r].size()) << "row " << r;
                const TermCell &cell = rows[r][x];
                EXPECT_TRUE(cell.bg_form == c.form) << x << "," << r;
                const int y = (4 * r + 3) * 200 / 480;   // the picture row in the cell's lower half
                const Rgb shown = cell.bottom();
                if (x < 4 || x > 316 || y < 119) {
                    EXPECT_TRUE(near(shown, kBlack, c.tolerance)) << x << "," << y;
                } else if (!near(shown, kGreen, c.tolerance)) {   // the climbing green row may be anywhere
                    const Rgb want = y % 2 == 0 ? kYellow : kRed;
                    EXPECT_TRUE(near(shown, want, c.tolerance))
                        << x << "," << y << ": " << int(shown.r) << "," << int(shown.g) << "," << int(shown.b);
                    (y % 2 == 0 ? yellow : red) += near(shown, want, c.tolerance);
                }
                checked++;
            }
        EXPECT_EQ(checked, 120 * 7);
        EXPECT_GT(red, 100);
        EXPECT_GT(yellow, 100);
        tmux.send_keys({"x"});
        ASSERT_TRUE(eventually([&] { return exists(dir + "/done"); }, 20));
        EXPECT_EQ(slurp(dir + "/rc"), "0\n") << slurp(dir + "/err");
        expect_sane(tmux, dir);
    }
}

TEST_F(TerminalTmux, ThePictureFollowsThePanesSize) {
    TmuxSession tmux(320, 120, pane_script(dir_, TREMOLAN_PATH));
    ASSERT_TRUE(tmux.ok());
    ASSERT_TRUE(eventually([&] { return picture_up(tmux); }, 20));
    tmux.resize(140, 40);   // 4:3 in 140x40: 106 columns from column 17, all 80 half rows
    ASSERT_TRUE(eventually([&] { return tmux.format("#{pane_width}x#{pane_height}") == "140x40"; }, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto rows = parse_captured_pane(tmux.capture(true));
    ASSERT_GE(rows.size(), 40u);
    auto colour_at = [&](int col, int row) { return (size_t)col < rows[row].size() ? rows[row][col].bottom() : kBlack; };
    for (int col : {0, 10, 16, 123, 130, 139}) EXPECT_EQ(colour_at(col, 39), kBlack) << col;   // border
    for (int col : {22, 70, 117}) EXPECT_GT(colour_at(col, 39).r, 150) << col;                 // the flame, blended
    for (int col : {22, 70, 117}) EXPECT_EQ(colour_at(col, 10), kBlack) << col;
    EXPECT_EQ(rows.size() > 40 ? rows[40].size() : 0u, 0u) << "nothing below the pane";
    tmux.send_keys({"x"});
    ASSERT_TRUE(eventually([&] { return exists(dir_ + "/done"); }, 20));
    expect_sane(tmux, dir_);
}

TEST_F(TerminalTmux, EveryWayOutLeavesThePaneSane) {
    struct Way {
        const char *name;
        const char *program;
        const char *key;   // typed, or
        int sig;           // sent to the program
        const char *rc;
    };
    const Way ways[] = {
        {"a key: mode 3", TREMOLAN_PATH, "x", 0, "0\n"},
        {"exit while in mode 0x13", EXIT_IN_GRAPHICS_PATH, "x", 0, "0\n"},
        {"Ctrl+C", TREMOLAN_PATH, "C-c", 0, "130\n"},
        {"SIGTERM", TREMOLAN_PATH, nullptr, SIGTERM, "143\n"},
        {"SIGHUP", TREMOLAN_PATH, nullptr, SIGHUP, "129\n"},
        {"Ctrl+\\", TREMOLAN_PATH, "C-\\", 0, "131\n"},
        {"SIGSEGV", TREMOLAN_PATH, nullptr, SIGSEGV, "139\n"},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.name);
        const std::string dir = scratch_dir();
        TmuxSession tmux(100, 30, pane_script(dir, w.program));
        ASSERT_TRUE(tmux.ok());
        ASSERT_TRUE(eventually([&] { return picture_up(tmux); }, 20));
        if (w.key) tmux.send_keys({w.key});
        if (w.sig) kill(std::stoi(slurp(dir + "/pid")), w.sig);
        ASSERT_TRUE(eventually([&] { return exists(dir + "/done"); }, 20));
        EXPECT_EQ(slurp(dir + "/rc"), w.rc);
        expect_sane(tmux, dir);
    }
}

TEST_F(TerminalTmux, CtrlZSuspendsWithTheTerminalRestoredAndFgRedrawsThePicture) {
    ASSERT_TRUE(tool_installed("bash"));
    TmuxSession tmux(120, 40, "env PS1='$ ' bash --norc --noprofile -i");
    ASSERT_TRUE(tmux.ok());
    tmux.send_keys({"VGA_DISPLAY=terminal DISPLAY= WAYLAND_DISPLAY= " + shell_quote(TREMOLAN_PATH), "Enter"});
    ASSERT_TRUE(eventually([&] { return picture_up(tmux); }, 20));

    tmux.send_keys({"C-z"});
    ASSERT_TRUE(eventually([&] { return tmux.capture(false).find("Stopped") != std::string::npos; }, 10))
        << tmux.capture(false);
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "1");
    EXPECT_EQ(tmux.format("#{wrap_flag}"), "1");

    // Clear the main screen, so that only a repaint can bring colour back.
    tmux.send_keys({"clear; fg", "Enter"});
    ASSERT_TRUE(eventually([&] { return picture_up(tmux); }, 10)) << tmux.capture(false);

    tmux.send_keys({"x"});
    ASSERT_TRUE(eventually([&] { return tmux.capture(false).find(kCredit) != std::string::npos; }, 10))
        << tmux.capture(false);
    EXPECT_EQ(tmux.format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "1");
}

}  // namespace
