// The CGA's graphics modes from a Turbo C program of our own, on the
// virtual clock: what it stored at B800 and BA00 in the CGA's layout (even
// lines, then odd), the BIOS's pixels XORed over it and its teletype, in
// the colours AH=0x0B chose, checked pixel for pixel in the last frame;
// and what the BIOS reads back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "device/rom_font.h"
#include "support/far_pointer_note.h"
#include "support/gif_frames.h"
#include "support/run_program.h"

namespace {

struct CgaCase {
    const char *arg;
    int width;
    std::function<int(int, int)> stored;   // the colour the program stored at (x, y)
    int text_row;                          // where "CGA" went
    int text_colour, line_colour;          // the teletype's, and the XOR line's (as the mode keeps it)
    Rgb colours[4];
};

// The colour the program leaves at (x, y): stored, the XOR line over row
// 100, the teletype's cells (glyph in its colour on colour 0).
int expected(const CgaCase &c, int x, int y) {
    const int text_top = c.text_row * 8;
    if (y >= text_top && y < text_top + 8 && x < 24) {
        const uint8_t glyph = vga::kRomFont8x8[(uint8_t)"CGA"[x / 8] * 8 + (y - text_top)];
        return (glyph >> (7 - x % 8)) & 1 ? c.text_colour : 0;
    }
    int colour = c.stored(x, y);
    if (y == 100 && x >= 100 && x < 200) colour ^= c.line_colour;
    return colour;
}

class CgaModes : public ::testing::TestWithParam<CgaCase> {};

TEST_P(CgaModes, TheProgramsPixelsBiosPixelsAndTeletypeInItsColours) {
    const CgaCase &c = GetParam();
    const std::string gif = scratch_dir() + "/cga.gif";
    const RunResult r = run_program(
        TC_CGA_PATH, {{"VGA_DISPLAY", "none"}, {"VGA_CLOCK", "virtual"}, {"VGA_RECORD", gif}, {"VGA_KEY_AFTER", "5"}},
        30, {c.arg});
    if (has_far_pointer_note(r.err)) GTEST_SKIP() << "this host refuses the mapping: " << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(without_far_pointer_note(r.err), "");
    const std::string read_back = std::to_string(expected(c, 0, 0)) + " " + std::to_string(expected(c, 9, 0)) + " " +
                                  std::to_string(expected(c, 150, 100)) + " " + std::to_string(expected(c, 8, 199)) +
                                  "\n";
    EXPECT_EQ(r.out, read_back);
    std::string error;
    const std::vector<GifFrame> frames = read_gif_frames(gif, error);
    ASSERT_FALSE(frames.empty()) << error;
    const GifFrame &f = frames.back();
    ASSERT_EQ(f.rgb.size(), (size_t)c.width * 200);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < c.width; x++) {
            if (f.rgb[(size_t)y * c.width + x] == c.colours[expected(c, x, y)]) continue;
            if (!wrong++) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    EXPECT_EQ(wrong, 0) << "first at " << first;
}

// Mode 4 in palette 0 bright (green, red, yellow) on blue; mode 6 white on
// blue.
INSTANTIATE_TEST_SUITE_P(
    Modes, CgaModes,
    ::testing::Values(CgaCase{"4", 320, [](int x, int y) { return (x / 8 + y / 8) & 3; }, 0, 2, 3,
                              {{0, 0, 170}, {85, 255, 85}, {255, 85, 85}, {255, 255, 85}}},
                      CgaCase{"6", 640, [](int x, int y) { return (x / 8 + y / 4) & 1; }, 24, 1, 1,
                              {{0, 0, 170}, {255, 255, 255}, {}, {}}}),
    [](const auto &tested) { return std::string("Mode") + tested.param.arg; });

}  // namespace
