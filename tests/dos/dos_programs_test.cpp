// Old DOS programs of the three kinds (Turbo C with far pointers and int86,
// Watcom C/386 with int386 and outp, DJGPP with near pointers and
// __dpmi_int), built as they stand against the compatibility headers, each
// run headless on the virtual clock until VGA_KEY_AFTER's key: the last
// picture recorded is the one the program draws, in the colours it set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "device/dac.h"
#include "device/rom_font.h"
#include "support/far_pointer_note.h"
#include "support/gif_frames.h"
#include "support/run_program.h"

namespace {

using Palette = std::vector<std::array<uint8_t, 3>>;

Palette default_palette() {
    Palette p(256);
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) p[i][c] = vga::kDefaultPalette[i][c];
    return p;
}

Rgb shown(const std::array<uint8_t, 3> &e) {
    auto widen = [](uint8_t v) { return (uint8_t)((v * 255 + 31) / 63); };
    return Rgb{widen(e[0]), widen(e[1]), widen(e[2])};
}

struct DosRun {
    RunResult result;
    std::vector<GifFrame> frames;
    std::string gif_error;
};

DosRun run_dos_program(const std::string &path, std::map<std::string, std::string> env = {}) {
    const std::string gif = scratch_dir() + "/dos.gif";
    env["VGA_DISPLAY"] = "none";
    env["VGA_CLOCK"] = "virtual";
    env["VGA_RECORD"] = gif;
    if (!env.count("VGA_KEY_AFTER")) env["VGA_KEY_AFTER"] = "5";
    DosRun r;
    r.result = run_program(path, env, 30);
    r.frames = read_gif_frames(gif, r.gif_error);
    return r;
}

// The pixels of the last frame that differ from the picture `index_at`
// gives in `palette`: their number, and the first one.
std::string compare_last_frame(const DosRun &r, const std::function<uint8_t(int, int)> &index_at,
                               const Palette &palette) {
    if (r.frames.empty()) return "nothing recorded: " + r.gif_error;
    const GifFrame &f = r.frames.back();
    int wrong = 0;
    std::string first;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            const Rgb want = shown(palette[index_at(x, y)]);
            const Rgb got = f.rgb[y * 320 + x];
            if (got == want) continue;
            if (!wrong++)
                first = "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + std::to_string(got.r) + "," +
                        std::to_string(got.g) + "," + std::to_string(got.b) + ", not " + std::to_string(want.r) +
                        "," + std::to_string(want.g) + "," + std::to_string(want.b);
        }
    return wrong ? std::to_string(wrong) + " pixels differ, first " + first : "";
}

TEST(DosPrograms, TurboCBarsThroughFarPointersAndTheBios) {
    const DosRun r = run_dos_program(TC_BARS_PATH);
    if (has_far_pointer_note(r.result.err)) GTEST_SKIP() << "this host refuses the mapping: " << r.result.err;
    EXPECT_EQ(r.result.exit_code, 3) << r.result.err;   // int 0x21 AH=0x4C, AL=3
    EXPECT_EQ(r.result.err, "");
    // Pixel (60, 40) read back through the BIOS; the key taken by getch.
    EXPECT_EQ(r.result.out, "pixel 22, key taken. Bars done");

    Palette pal = default_palette();
    for (int i = 0; i < 32; i++) pal[16 + i] = {(uint8_t)(i * 2), 0, (uint8_t)(63 - i * 2)};
    pal[1] = {63, 63, 0};
    auto bars = [](int x, int y) -> uint8_t {
        if (x == 0 || x == 319 || y == 0 || y == 199) return 1;
        if (x == y && x >= 20 && x < 180) return 15;
        return (uint8_t)(16 + x / 10);
    };
    EXPECT_EQ(compare_last_frame(r, bars, pal), "");
}

TEST(DosPrograms, WatcomRingsThroughTheFlatAddressAndOutp) {
    const DosRun r = run_dos_program(WATCOM_RINGS_PATH);
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    EXPECT_EQ(without_far_pointer_note(r.result.err), "");
    EXPECT_EQ(r.result.out, "rings in mode 13h\n");

    Palette pal = default_palette();
    for (int i = 0; i < 64; i++) pal[64 + i] = {(uint8_t)i, (uint8_t)i, (uint8_t)i};
    auto rings = [](int x, int y) -> uint8_t {
        const int dx = std::abs(x - 160), dy = std::abs(y - 100);
        return (uint8_t)(64 + std::max(dx, dy) % 64);
    };
    EXPECT_EQ(compare_last_frame(r, rings, pal), "");
}

TEST(DosPrograms, DjgppChecksThroughNearAndFarPointersAndDpmi) {
    const DosRun r = run_dos_program(DJGPP_CHECKS_PATH);
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    EXPECT_EQ(without_far_pointer_note(r.result.err), "");
    EXPECT_EQ(r.result.out, "key 011B\n");   // VGA_KEY_AFTER's key is Escape, from int 0x16

    Palette pal = default_palette();
    for (int i = 0; i < 8; i++) pal[200 + i] = {(uint8_t)(21 + i * 6), 0, 0};
    auto checks = [](int x, int y) -> uint8_t {
        if ((y == 100 && x >= 150 && x <= 170) || (x == 160 && y >= 90 && y <= 110)) return 15;
        return (uint8_t)(200 + ((x / 40 + y / 25) & 7));
    };
    EXPECT_EQ(compare_last_frame(r, checks, pal), "");
}

// The VESA call the Watcom program tries first is not served: the program
// falls back to mode 13h, and VGA_STATS names the call.
TEST(DosPrograms, AnUnservedBiosCallIsNamedByTheRunsFigures) {
    const DosRun r = run_dos_program(WATCOM_RINGS_PATH, {{"VGA_STATS", "1"}});
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    EXPECT_EQ(r.result.out, "rings in mode 13h\n");
    EXPECT_NE(r.result.err.find("vga: BIOS and DOS calls not served: int 0x10 AX=0x4F02 (once)\n"), std::string::npos)
        << r.result.err;
}

// A program that waits for more keys than VGA_KEY_AFTER's first gets the
// next ones as many refreshes after each was read.
TEST(DosPrograms, KeysKeepComingForAProgramThatReadsThem) {
    const DosRun r = run_dos_program(TC_BARS_PATH, {{"VGA_KEY_AFTER", "0"}});
    if (has_far_pointer_note(r.result.err)) GTEST_SKIP() << "this host refuses the mapping: " << r.result.err;
    EXPECT_EQ(r.result.exit_code, 3) << r.result.err;
    EXPECT_EQ(r.result.out, "pixel 22, key taken. Bars done");
}

}  // namespace

namespace {

// The 16 colours of the text attributes as a VGA shows them.
constexpr uint32_t kTextColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                       0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                       0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

Rgb text_colour(int nibble) {
    const uint32_t c = kTextColours[nibble];
    return Rgb{(uint8_t)(c >> 16), (uint8_t)(c >> 8), (uint8_t)c};
}

struct TextCellAt {
    int row, column;
    uint8_t character, attribute;
};

// "" when the 720x400 frame is the 80x25 text screen of `cells` (every
// other cell `blank` in `blank_attribute`) as a VGA scans it: 9x16 cells
// from the ROM font, column 9 repeating column 8 only for C0h-DFh, the
// colours the attributes name. `skip` is a cell left out (the cursor's).
std::string text_frame_mismatch(const GifFrame &f, const std::vector<TextCellAt> &cells, uint8_t blank,
                                uint8_t blank_attribute = 0, std::pair<int, int> skip = {-1, -1}) {
    if (f.rgb.size() != (size_t)720 * 400) return "the frame is not 720x400";
    auto cell_at = [&](int row, int column) {
        for (const TextCellAt &c : cells)
            if (c.row == row && c.column == column) return c;
        return TextCellAt{row, column, blank, blank_attribute};
    };
    int wrong = 0;
    std::string first;
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 720; x++) {
            if (std::pair<int, int>{y / 16, x / 9} == skip) continue;
            const TextCellAt c = cell_at(y / 16, x / 9);
            const int dot = x % 9, line = y % 16;
            const uint8_t glyph = vga::kRomFont8x16[c.character * 16 + line];
            const bool nine = c.character >= 0xC0 && c.character <= 0xDF;
            const bool on = dot < 8 ? (glyph >> (7 - dot)) & 1 : nine && (glyph & 1);
            const Rgb want = text_colour(on ? c.attribute & 0x0F : (c.attribute >> 4) & 0x07);
            if (f.rgb[(size_t)y * 720 + x] == want) continue;
            if (!wrong++) first = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    return wrong ? std::to_string(wrong) + " pixels differ, first at " + first : "";
}

}  // namespace

// A program that writes B800 without setting a mode draws on the text
// screen DOS left: it is shown and recorded, 720x400, each cell 9x16 from
// the ROM font, column 9 repeating column 8 only for C0h-DFh, the colours
// the attributes name; its words before it drew went to standard output.
TEST(DosPrograms, TurboCTextThroughB800IsShownAsAVgaScansIt) {
    const DosRun r = run_dos_program(TC_TEXT_PATH);
    if (has_far_pointer_note(r.result.err)) GTEST_SKIP() << "this host refuses the mapping: " << r.result.err;
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    EXPECT_EQ(r.result.out, "drawing\n");
    ASSERT_FALSE(r.frames.empty()) << r.gif_error;
    const GifFrame &f = r.frames.back();
    ASSERT_EQ(f.rgb.size(), (size_t)720 * 400);

    std::vector<TextCellAt> cells = {{0, 0, 'T', 0x1E}, {0, 1, 'e', 0x1E}, {0, 2, 'x', 0x1E}, {0, 3, 't', 0x1E},
                                     {24, 79, 'Z', 0x4F}};
    const uint8_t lines[] = {0xC4, 0xB3, 0xDB, 0xCD, 0xB0, 0xDF, 0xC0, 0xBF};
    for (int i = 0; i < 8; i++) cells.push_back({1, i, lines[i], 0x07});
    EXPECT_EQ(text_frame_mismatch(f, cells, 0x00), "");
}

// What the C library and DOS print goes to standard output until the
// program draws on its text screen; after that, on the screen when the
// console is the screen (VGA_CONSOLE=screen, or standard output a
// terminal), else still to standard output.
TEST(DosPrograms, TurboCConsoleOutputIsDrawnOnceTheScreenIsShown) {
    for (const bool screen : {true, false}) {
        SCOPED_TRACE(screen);
        const DosRun r = run_dos_program(TC_CONSOLE_PATH, {{"VGA_CONSOLE", screen ? "screen" : "host"}});
        EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
        EXPECT_EQ(r.result.out, screen ? "before\n" : "before\nafterdos");
        ASSERT_FALSE(r.frames.empty()) << r.gif_error;
        std::vector<TextCellAt> cells;
        if (screen) {
            const std::string drawn = "afterdos";
            for (int i = 0; i < (int)drawn.size(); i++) cells.push_back({2, i, (uint8_t)drawn[i], 0x07});
        }
        // The mode set's blank page, the cursor hidden by its phase or on
        // the cell after the text: that cell is left out.
        EXPECT_EQ(text_frame_mismatch(r.frames.back(), cells, ' ', 0x07, {2, screen ? 8 : 0}), "");
    }
}

// The font pointers of int 10h AX=0x1130, read by a program through the
// far pointers they give, are the ROM's fonts; the 8x8 one is also at
// F000:FA6E. Loaded into the text mode it makes 50 rows of 8 lines.
TEST(DosPrograms, TurboCReadsTheRomFontsWhereTheBiosPointsAndShows50Rows) {
    const DosRun r = run_dos_program(TC_FONTS_PATH);
    if (has_far_pointer_note(r.result.err)) GTEST_SKIP() << "this host refuses the mapping: " << r.result.err;
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    auto glyph = [](const char *name, const uint8_t *lines, int n) {
        std::string s = std::string(name) + ":";
        char hex[8];
        for (int i = 0; i < n; i++) {
            std::snprintf(hex, sizeof hex, " %02X", lines[i]);
            s += hex;
        }
        return s + "\n";
    };
    const std::string want = glyph("8x8", vga::kRomFont8x8 + 'A' * 8, 8) + "rows 25, height 16\n" +
                             glyph("FA6E", vga::kRomFont8x8 + 'A' * 8, 8) +
                             glyph("8x16", vga::kRomFont8x16 + 'A' * 16, 16) + "rows 50, height 8\n";
    EXPECT_EQ(r.result.out, want);
    ASSERT_FALSE(r.frames.empty()) << r.gif_error;
    const GifFrame &f = r.frames.back();
    ASSERT_EQ(f.rgb.size(), (size_t)720 * 400);
    int wrong = 0;
    for (int line = 0; line < 8; line++)
        for (int dot = 0; dot < 9; dot++) {
            const bool on = dot < 8 && (vga::kRomFont8x8['Z' * 8 + line] >> (7 - dot)) & 1;
            const Rgb got = f.rgb[(size_t)(392 + line) * 720 + (size_t)dot];
            if (!(got == (on ? Rgb{255, 255, 255} : Rgb{0, 0, 0}))) wrong++;
        }
    EXPECT_EQ(wrong, 0);
}
