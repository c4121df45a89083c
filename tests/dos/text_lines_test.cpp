// The text modes at 350 scan lines from a Turbo C program of our own:
// the BIOS told to use 350 lines, mode 3 set and the 8x8 font loaded make
// 43 rows of 8x8 cells on the EGA's 640 dots, every pixel of the frame
// checked against the cells the program wrote; and Turbo C's C4350 at 350
// and 400 lines.
#include <gtest/gtest.h>

#include <string>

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

struct LinesRun {
    RunResult result;
    std::vector<GifFrame> frames;
    std::string error;
};

LinesRun run_lines(const std::vector<std::string> &args) {
    const std::string gif = scratch_dir() + "/lines.gif";
    LinesRun r;
    r.result = run_program(TC_LINES43_PATH,
                           {{"VGA_DISPLAY", "none"}, {"VGA_CLOCK", "virtual"}, {"VGA_RECORD", gif}, {"VGA_KEY_AFTER", "5"}},
                           30, args);
    r.frames = read_gif_frames(gif, r.error);
    return r;
}

TEST(TextLines, ThreeHundredFiftyLinesAndTheEightByEightFontMake43RowsOnTheEgasDots) {
    const LinesRun r = run_lines({});
    if (has_far_pointer_note(r.result.err)) GTEST_SKIP() << "this host refuses the mapping: " << r.result.err;
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    EXPECT_EQ(r.result.out,
              "350 lines: AL=12\n"
              "mode 3: 25 rows of 14 lines\n"
              "8x8 loaded: 43 rows of 8 lines\n"
              "data area: rows 43, height 8, switches 00\n"
              "alternates 5: 00\n"
              "alternates 7: 00\n");
    ASSERT_FALSE(r.frames.empty()) << r.error;
    // The display ends after the 43rd row (344 of the 350 lines), as the
    // BIOS sets it when it loads a font.
    const GifFrame &f = r.frames.back();
    constexpr int kWidth = 640, kHeight = 43 * 8;
    ASSERT_EQ(f.rgb.size(), (size_t)kWidth * kHeight);
    auto cell = [](int row, int column) -> std::pair<char, int> {
        if (row == 42 && column >= 70 && column < 74) return {"last"[column - 70], 0x4E};
        const std::string number = std::to_string(row);
        if (column >= row && column < row + (int)number.size()) return {number[(size_t)(column - row)], 0x0F};
        return {' ', 0x07};
    };
    int wrong = 0;
    std::string first;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            const auto [character, attribute] = cell(y / 8, x / 8);
            const bool on = (vga::kRomFont8x8[(uint8_t)character * 8 + y % 8] >> (7 - x % 8)) & 1;
            if (f.rgb[(size_t)y * kWidth + x] == kText[on ? attribute & 0x0F : attribute >> 4]) continue;
            if (!wrong++) first = "row " + std::to_string(y / 8) + ", column " + std::to_string(x / 8);
        }
    EXPECT_EQ(wrong, 0) << "first at " << first;
}

TEST(TextLines, TurboCsC4350Is43RowsAt350LinesAnd50At400) {
    // conio alone reaches the screen: this runs where the host refuses the
    // far pointers' mappings too.
    const LinesRun r = run_lines({"conio"});
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    EXPECT_EQ(without_far_pointer_note(r.result.err), "");
    EXPECT_EQ(r.result.out, "C4350 at 350 lines: 80x43\nC4350 at 400 lines: 80x50\n");
}

}  // namespace
