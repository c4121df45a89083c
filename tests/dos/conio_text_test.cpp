// conio's text window from a Turbo C program of our own, checked against
// the screen it leaves in a recording: every pixel of the 720x400 frame
// as the cells the program's calls should have made.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "device/rom_font.h"
#include "support/far_pointer_note.h"
#include "support/gif_frames.h"
#include "support/run_program.h"

namespace {

// The BIOS's text colours, in attribute order.
const Rgb kText[16] = {{0, 0, 0},      {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                       {170, 0, 0},    {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                       {85, 85, 85},   {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                       {255, 85, 85},  {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};

struct Cell {
    unsigned char character = ' ', attribute = 0;
};

class Screen {
public:
    Screen(unsigned char attribute, int columns = 80, int rows = 25)
        : columns_(columns), rows_(rows), cells_((size_t)columns * rows) {
        for (Cell &c : cells_) c.attribute = attribute;
    }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // Screen cells, 0-based.
    void text(int row, int column, const std::string &s, unsigned char attribute) {
        for (unsigned char ch : s) cells_[(size_t)row * columns_ + column++] = Cell{ch, attribute};
    }
    void fill(int row, int left, int right, unsigned char attribute) {
        for (int c = left; c <= right; c++) cells_[(size_t)row * columns_ + c] = Cell{' ', attribute};
    }
    const Cell &at(int row, int column) const { return cells_[(size_t)row * columns_ + column]; }

private:
    int columns_, rows_;
    std::vector<Cell> cells_;
};

int colour_index(const Rgb &c) {
    for (int i = 0; i < 16; i++)
        if (kText[i] == c) return i;
    return -1;
}

// What a cell of the frame shows, for the message: the first character and
// colours that draw it exactly.
std::string shown_cell(const GifFrame &f, int width, int row, int column) {
    auto pixel = [&](int line, int dot) {
        return colour_index(f.rgb[(size_t)(row * 16 + line) * width + column * 9 + dot]);
    };
    for (int fg = 0; fg < 16; fg++)
        for (int bg = 0; bg < 16; bg++)
            for (int ch = 0; ch < 256; ch++) {
                bool all = true;
                for (int line = 0; line < 16 && all; line++)
                    for (int dot = 0; dot < 8 && all; dot++)
                        all = pixel(line, dot) == ((vga::kRomFont8x16[ch * 16 + line] >> (7 - dot) & 1) ? fg : bg);
                if (all) {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "character 0x%02X in %X on %X", ch, fg, bg);
                    return buf;
                }
            }
    return "no character in the text colours";
}

// The pixels that differ from `want` drawn in the ROM's font of its cell
// height (8x16 at 25 rows, 8x8 at 50), the ninth column of the line
// characters repeated, blinking ignored (none shows).
std::string compare(const GifFrame &f, const Screen &want) {
    const int width = want.columns() * 9, height = 400 / want.rows();
    const uint8_t *font = height == 8 ? vga::kRomFont8x8 : vga::kRomFont8x16;
    if (f.rgb.size() != (size_t)width * 400) return "a frame of " + std::to_string(f.rgb.size()) + " pixels";
    int wrong = 0;
    std::string first;
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < width; x++) {
            const Cell &c = want.at(y / height, x / 9);
            const int dot = x % 9;
            const uint8_t glyph = font[c.character * height + y % height];
            const bool nine = c.character >= 0xC0 && c.character <= 0xDF;
            const bool on = dot < 8 ? (glyph >> (7 - dot)) & 1 : nine && (glyph & 1);
            if (f.rgb[(size_t)y * width + x] == kText[on ? c.attribute & 0x0F : (c.attribute >> 4) & 0x07]) continue;
            if (!wrong++) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "cell %d,%d (pixel %d,%d): 0x%02X in %02X wanted", y / height, x / 9,
                              x, y, c.character, c.attribute);
                first = buf;
                if (height == 16) first += ", " + shown_cell(f, width, y / 16, x / 9) + " shown";
            }
        }
    return wrong ? std::to_string(wrong) + " pixels differ, the first in " + first : "";
}

struct RecordedRun {
    RunResult result;
    std::vector<GifFrame> frames;
    std::string error;
};

// Headless on the virtual clock, recorded, a key after 5 refreshes. The
// programs reach the screen through conio alone, never by a far pointer:
// a host that refuses those mappings (AddressSanitizer's) runs them too.
RecordedRun run_recorded(const char *path) {
    const std::string gif = scratch_dir() + "/conio.gif";
    RecordedRun r;
    r.result = run_program(path, {{"VGA_DISPLAY", "none"}, {"VGA_CLOCK", "virtual"}, {"VGA_RECORD", gif},
                                  {"VGA_KEY_AFTER", "5"}},
                           30);
    r.frames = read_gif_frames(gif, r.error);
    return r;
}

TEST(ConioText, TheWindowsCallsLeaveTheScreenTurboCLeaves) {
    const RecordedRun r = run_recorded(TC_CONIO_PATH);
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    EXPECT_EQ(without_far_pointer_note(r.result.err), "");
    EXPECT_EQ(r.result.out, "before\r\n");   // before the text window was used: DOS's output
    const std::vector<GifFrame> &frames = r.frames;
    ASSERT_FALSE(frames.empty()) << r.error;

    Screen want(0x1E);
    want.text(1, 2, "Title", 0x1E);
    // The window, rows 4-8 and columns 9-29: "two" cut to "tw" by clreol,
    // a line inserted above "three", "four" deleted, then the corner's
    // character scrolled it up a line (its blank line in the blinking
    // attribute, whose background is the same red).
    for (int row = 4; row <= 8; row++) want.fill(row, 9, 29, 0x4F);
    want.text(5, 9, "three", 0x4F);
    want.text(6, 9, "five", 0x4F);
    want.text(7, 29, "!", 0x4F);
    want.fill(8, 9, 29, 0xCA);
    want.text(11, 0, "H", 0x29);
    want.text(11, 1, "L", 0x21);
    want.text(11, 2, "N", 0x07);
    want.text(1, 49, "TiTitle", 0x1E);
    // wherex and wherey in the window after "six"; the blinking character
    // and its attribute as gettext read them.
    want.text(24, 0, "x=4 y=5 !CA", 0x07);
    EXPECT_EQ(compare(frames.back(), want), "");
}

// textmode to 40 columns: a screen of 360x400, the window's text wrapped at
// its edge, gettextinfo's figures.
TEST(ConioText, FortyColumnsAfterTextmodeAndAWindowThatWraps) {
    const RecordedRun r = run_recorded(TC_CONIO40_PATH);
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    EXPECT_EQ(without_far_pointer_note(r.result.err), "");
    ASSERT_FALSE(r.frames.empty()) << r.error;
    Screen want(0x1F, 40);
    for (int row = 0; row < 25; row++) want.fill(row, 20, 39, 0x2E);
    want.text(0, 20, "a line that wraps at", 0x2E);
    want.text(1, 20, " the edge", 0x2E);
    want.text(24, 0, "40x25 mode 1 at 10,2", 0x1F);
    EXPECT_EQ(compare(r.frames.back(), want), "");
}

// C4350: mode 3 with the 8x8 font, 50 rows, the window all of them.
TEST(ConioText, FiftyRowsAfterTextmodeC4350) {
    const RecordedRun r = run_recorded(TC_CONIO50_PATH);
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    EXPECT_EQ(without_far_pointer_note(r.result.err), "");
    ASSERT_FALSE(r.frames.empty()) << r.error;
    Screen want(0x1F, 80, 50);
    want.text(49, 0, "bottom", 0x1F);
    want.text(0, 0, "80x50", 0x1F);
    EXPECT_EQ(compare(r.frames.back(), want), "");
}

}  // namespace
