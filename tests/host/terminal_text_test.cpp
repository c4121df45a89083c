// A text screen in a tmux pane as the pane's own characters: what a program
// wrote into B800 read back with capture-pane, at 24-bit, 256 and 16
// colours, with the cursor where the CRT controller put it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/far_pointer_note.h"
#include "support/run_program.h"
#include "support/term_cells.h"
#include "support/tmux_pane.h"
#include "support/tmux_session.h"
#include "support/tools.h"

namespace {

// The BIOS's text colours, in attribute order.
const Rgb kText[16] = {{0, 0, 0},      {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                       {170, 0, 0},    {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                       {85, 85, 85},   {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                       {255, 85, 85},  {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

using Rows = std::vector<std::vector<TermCell>>;

std::string glyphs(const Rows &rows, int row, int column, int n) {
    std::string s;
    if ((size_t)row >= rows.size()) return s;
    for (int c = column; c < column + n && (size_t)c < rows[row].size(); c++) s += rows[row][c].glyph;
    return s;
}

bool text_up(TmuxSession &tmux) {
    return tmux.format("#{alternate_on}") == "1" && glyphs(parse_captured_pane(tmux.capture(true)), 0, 0, 5) == "Cells";
}

// The screen up, or the far pointer the program writes through refused by
// the host (AddressSanitizer's shadow is at 0xB8000000): then the test is
// skipped.
#define ASSERT_CELLS_UP(tmux, dir)                                                   \
    do {                                                                             \
        const std::string err_file = (dir) + "/err";                                 \
        const bool up = eventually(                                                  \
            [&] { return text_up(tmux) || has_far_pointer_note(slurp(err_file)); }, 20); \
        if (has_far_pointer_note(slurp(err_file)))                                   \
            GTEST_SKIP() << "this host refuses the mapping: " << slurp(err_file);    \
        ASSERT_TRUE(up) << slurp(err_file);                                          \
    } while (0)

bool near(const Rgb &a, const Rgb &b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class TerminalText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tool_installed("tmux")); }
};

TEST_F(TerminalText, TheScreenAsCharactersInTheirColoursAtEachDepthWithTheCursorInPlace) {
    const struct {
        const char *what, *env;
        TermCell::Form form;
        int tolerance;   // to the nearest colour the terminal has
    } cases[] = {
        {"24-bit", "COLORTERM=truecolor", TermCell::Form::Direct, 0},
        {"256", "COLORTERM= TERM=xterm-256color", TermCell::Form::Indexed, 10},
        {"16", "COLORTERM= TERM=xterm", TermCell::Form::Sixteen, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = scratch_dir();
        TmuxSession tmux(100, 30, pane_script(dir, TC_CELLS_PATH, c.env));
        ASSERT_TRUE(tmux.ok());
        ASSERT_CELLS_UP(tmux, dir);
        ASSERT_TRUE(eventually([&] { return tmux.format("#{cursor_flag} #{cursor_x},#{cursor_y}") == "1 12,4"; }, 10))
            << tmux.format("#{cursor_flag} #{cursor_x},#{cursor_y}");

        const Rows rows = parse_captured_pane(tmux.capture(true));
        EXPECT_EQ(glyphs(rows, 2, 10, 3), "\u2554\u2550\u2550");
        EXPECT_EQ(glyphs(rows, 2, 39, 2), "\u2550\u2557");
        EXPECT_EQ(glyphs(rows, 4, 10, 1), "\u2551");
        EXPECT_EQ(glyphs(rows, 4, 12, 16), "Caf\u00E9 \u00FCber Stra\u00DFe");
        EXPECT_EQ(glyphs(rows, 6, 10, 1), "\u255A");
        EXPECT_EQ(glyphs(rows, 8, 0, 16), "ABCDEFGHIJKLMNOP");

        struct Spot {
            int row, column, fg, bg;
        } spots[] = {{0, 0, 14, 1}, {2, 10, 15, 1}, {4, 12, 15, 4}, {4, 27, 15, 4}};
        std::vector<Spot> all(std::begin(spots), std::end(spots));
        for (int i = 0; i < 16; i++) all.push_back(Spot{8, i, i, 7 - (i & 7)});
        for (const Spot &s : all) {
            ASSERT_LT((size_t)s.column, rows.at(s.row).size());
            const TermCell &cell = rows[s.row][s.column];
            EXPECT_TRUE(near(cell.fg, kText[s.fg], c.tolerance)) << s.row << "," << s.column;
            if (s.bg != 0) {   // black may be the pane's own default
                EXPECT_TRUE(near(cell.bg, kText[s.bg], c.tolerance)) << s.row << "," << s.column;
                EXPECT_TRUE(cell.bg_form == c.form) << s.row << "," << s.column;
            }
            EXPECT_TRUE(cell.fg_form == c.form) << s.row << "," << s.column;
        }

        tmux.send_keys({"x"});
        ASSERT_TRUE(eventually([&] { return exists(dir + "/done"); }, 20));
        EXPECT_EQ(slurp(dir + "/rc"), "0\n") << slurp(dir + "/err");
        EXPECT_EQ(slurp(dir + "/err"), "");
        expect_sane(tmux, dir);
    }
}

// conio's screen (the same program as the recording's test) in the pane:
// the window's lines where the program's calls leave them, and the cursor
// _setcursortype switched off.
TEST_F(TerminalText, ConiosWindowInThePaneWithTheCursorSwitchedOff) {
    const std::string dir = scratch_dir();
    TmuxSession tmux(100, 30, pane_script(dir, TC_CONIO_PATH));
    ASSERT_TRUE(tmux.ok());
    auto bottom_line = [&] { return glyphs(parse_captured_pane(tmux.capture(true)), 24, 0, 11); };
    ASSERT_TRUE(eventually([&] { return bottom_line() == "x=4 y=5 !CA"; }, 20))
        << bottom_line() << "\n" << slurp(dir + "/err");
    ASSERT_TRUE(eventually([&] { return tmux.format("#{cursor_flag}") == "0"; }, 10));
    const Rows rows = parse_captured_pane(tmux.capture(true));
    EXPECT_EQ(glyphs(rows, 1, 2, 5), "Title");
    EXPECT_EQ(glyphs(rows, 1, 49, 7), "TiTitle");
    EXPECT_EQ(glyphs(rows, 5, 9, 5), "three");
    EXPECT_EQ(glyphs(rows, 6, 9, 4), "five");
    EXPECT_EQ(glyphs(rows, 7, 29, 1), "!");
    EXPECT_EQ(glyphs(rows, 11, 0, 3), "HLN");
    ASSERT_GT(rows.at(5).size(), 9u);
    EXPECT_EQ(rows[5][9].bg, kText[4]);
    EXPECT_EQ(rows[5][9].fg, kText[15]);
    tmux.send_keys({"x"});
    ASSERT_TRUE(eventually([&] { return exists(dir + "/done"); }, 20));
    EXPECT_EQ(slurp(dir + "/rc"), "0\n") << slurp(dir + "/err");
    expect_sane(tmux, dir);
}

// A pane smaller than the screen shows its top left, and the user is told
// once the pane is theirs again.
TEST_F(TerminalText, APaneSmallerThanTheScreenShowsItsTopLeftAndSaysSoAfterwards) {
    const std::string dir = scratch_dir();
    TmuxSession tmux(30, 6, pane_script(dir, TC_CELLS_PATH));
    ASSERT_TRUE(tmux.ok());
    ASSERT_CELLS_UP(tmux, dir);
    const Rows rows = parse_captured_pane(tmux.capture(true));
    EXPECT_EQ(glyphs(rows, 2, 10, 2), "\u2554\u2550");
    EXPECT_EQ(glyphs(rows, 4, 12, 4), "Caf\u00E9");
    tmux.send_keys({"x"});
    ASSERT_TRUE(eventually([&] { return exists(dir + "/done"); }, 20));
    EXPECT_EQ(slurp(dir + "/rc"), "0\n") << slurp(dir + "/err");
    EXPECT_EQ(slurp(dir + "/err"),
              "vga: the terminal was too small: a 80x25 text screen in a 30x6 terminal showed only its top left part\n");
    expect_sane(tmux, dir);
}

}  // namespace
