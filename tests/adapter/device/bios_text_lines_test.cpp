// The text modes at the three vertical resolutions a VGA BIOS offers
// (int 10h AH=0x12 BL=0x30): each mode's picture, cells and data area at
// 200, 350 and 400 lines, the rows a font load makes of them, and the
// 9-dot forms of the ROM's alternate tables loaded where the cells are 9
// dots wide and only there.
#include <gtest/gtest.h>

#include <cstring>

#include "adapter/machine_fixture.h"
#include "core/planar_scan.h"
#include "core/text_cells.h"
#include "device/bios_data_area.h"
#include "device/conventional_memory.h"
#include "device/rom_font.h"

namespace {

using namespace vga;

struct Bios {
    TestMachine t;
    CpuRegs last;
    bool call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0) {
        CpuRegs r;
        r.eax = ax, r.ebx = bx, r.ecx = cx;
        const bool served = t.m->interrupt(0x10, r);
        last = r;
        return served;
    }
    bool choose_lines(uint8_t code) { return call((uint16_t)(0x1200 | code), 0x30); }
    const uint8_t *data_area() const { return conventional_memory() + bda::kBase; }
    // Character `c`'s lines in character map 0 of plane 2.
    std::vector<uint8_t> glyph(uint8_t c, int lines) const {
        std::vector<uint8_t> g;
        for (int i = 0; i < lines; i++) g.push_back(t.m->vga().planes.plane_byte(2, (uint16_t)(c * 32 + i)));
        return g;
    }
};

struct LinesCase {
    uint8_t code;   // AL of AH=0x12 BL=0x30
    uint8_t mode;
    int width, height;        // the picture
    int cell_width, cell_height;
    uint8_t switches;         // 0040:0089 bits 7 and 4
};

class TextLines : public ::testing::TestWithParam<LinesCase> {};

std::string lines_case_name(const LinesCase &c) {
    static const char *const kLines[] = {"200", "350", "400"};
    return std::string("Lines") + kLines[c.code] + "Mode" + std::to_string(c.mode);
}

TEST_P(TextLines, TheChoiceMakesTheNextModeSetsPictureCellsAndDataArea) {
    const LinesCase c = GetParam();
    Bios b;
    ASSERT_TRUE(b.choose_lines(c.code));
    EXPECT_EQ(b.last.al(), 0x12);
    EXPECT_EQ(b.data_area()[bda::kVideoFlags] & 0x90, c.switches);
    b.t.bios(0x00, c.mode);
    const ScanGeometry g = scan_geometry(b.t.m->vga());
    EXPECT_TRUE(g.text);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    const TextLayout l = text_layout(b.t.m->vga());
    EXPECT_EQ(l.cell_width, c.cell_width);
    EXPECT_EQ(l.cell_height, c.cell_height);
    EXPECT_EQ(l.rows, 25);
    EXPECT_EQ(b.data_area()[bda::kRows], 24);
    EXPECT_EQ(b.data_area()[bda::kCharHeight], c.cell_height);
    // The font of the cell's height is in plane 2 (the 8x14 is the 8x16's
    // middle lines).
    const uint8_t *font = c.cell_height == 8 ? kRomFont8x8 : kRomFont8x16 + (c.cell_height == 14 ? 1 : 0);
    const int step = c.cell_height == 8 ? 8 : 16;
    const std::vector<uint8_t> want(font + 'g' * step, font + 'g' * step + c.cell_height);
    EXPECT_EQ(b.glyph('g', c.cell_height), want);
    b.call(0x1130, 0x0000);
    EXPECT_EQ(b.last.cx(), c.cell_height);
    EXPECT_EQ(b.last.dl(), 24);
}

// 200 lines: the CGA's 8x8 cells scanned twice; 350: the EGA's 8x14 (the
// monochrome mode the MDA's 9x14); 400: the VGA's 9x16. Mode 7 has no
// 200-line form and stays at 400.
INSTANTIATE_TEST_SUITE_P(
    Resolutions, TextLines,
    ::testing::Values(LinesCase{0, 0x03, 640, 200, 8, 8, 0x80}, LinesCase{0, 0x01, 320, 200, 8, 8, 0x80},
                      LinesCase{0, 0x07, 720, 400, 9, 16, 0x80}, LinesCase{1, 0x03, 640, 350, 8, 14, 0x00},
                      LinesCase{1, 0x01, 320, 350, 8, 14, 0x00}, LinesCase{1, 0x07, 720, 350, 9, 14, 0x00},
                      LinesCase{2, 0x03, 720, 400, 9, 16, 0x10}, LinesCase{2, 0x00, 360, 400, 9, 16, 0x10}),
    [](const auto &tested) { return lines_case_name(tested.param); });

TEST(TextLinesChoice, AnUnknownCodeIsNotServedAndTheChoiceStays) {
    Bios b;
    ASSERT_TRUE(b.choose_lines(1));
    EXPECT_FALSE(b.choose_lines(3));
    EXPECT_EQ(b.last.al(), 3);
    b.t.bios(0x00, 0x03);
    EXPECT_EQ(scan_geometry(b.t.m->vga()).height, 350);
}

// A font load's rows (AX=0x1111, 0x1112, 0x1114) at 350 and 400 lines:
// whole rows only, the display ending after the last.
TEST(TextLinesChoice, AFontLoadMakesTheRowsTheLinesHold) {
    struct Case {
        uint8_t code;
        uint16_t ax;
        int rows, height, lines;
    } cases[] = {{1, 0x1111, 25, 14, 350}, {1, 0x1112, 43, 8, 344}, {1, 0x1114, 21, 16, 336},
                 {2, 0x1112, 50, 8, 400},  {2, 0x1111, 28, 14, 392}, {2, 0x1114, 25, 16, 400}};
    for (const Case &c : cases) {
        Bios b;
        b.choose_lines(c.code);
        b.t.bios(0x00, 0x03);
        ASSERT_TRUE(b.call(c.ax));
        const TextLayout l = text_layout(b.t.m->vga());
        EXPECT_EQ(l.rows, c.rows) << std::hex << c.ax << " at code " << (int)c.code;
        EXPECT_EQ(l.cell_height, c.height);
        EXPECT_EQ(b.t.m->vga().crtc.displayed_lines(), c.lines) << std::hex << c.ax;
        EXPECT_EQ(b.data_area()[bda::kRows], c.rows - 1);
        // A second load goes by the mode's lines, not by the display the
        // first one shortened.
        ASSERT_TRUE(b.call(0x1111));
        EXPECT_EQ(b.data_area()[bda::kRows], c.code == 1 ? 24 : 27);
    }
}

// The 200-line text mode's picture: each font line scanned twice is one
// line of the 640x200 picture, 8 of them a row of cells.
TEST(TextLinesChoice, TwoHundredLineTextShowsEachFontLineOnce) {
    Bios b;
    b.choose_lines(0);
    b.t.bios(0x00, 0x03);
    uint8_t *text = conventional_memory() + 0xB8000;   // the program's stores
    text[0] = 'A', text[1] = 0x0F;
    text[(80 + 1) * 2] = 'B', text[(80 + 1) * 2 + 1] = 0x0F;
    b.call(0x0100, 0, 0x2000);   // no cursor over the 'A'
    PlanarScan scan;
    scan.begin(b.t.m->vga(), 0);
    ASSERT_EQ(scan.geometry().width, 640);
    ASSERT_EQ(scan.geometry().height, 200);
    std::vector<uint8_t> pixels((size_t)640 * 200);
    scan.scan_to(scan.geometry().lines, b.t.m->vga(), 0xFF, pixels.data());
    const uint8_t white = text_colour_index(b.t.m->vga().attribute, 0x0F);
    int wrong = 0;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const char c = y < 8 ? (x < 8 ? 'A' : ' ') : (x < 8 ? ' ' : 'B');
            const bool on = (kRomFont8x8[(uint8_t)c * 8 + y % 8] >> (7 - x % 8)) & 1;
            if ((pixels[(size_t)y * 640 + x] == white) != on) wrong++;
        }
    EXPECT_EQ(wrong, 0);
}

// A ROM whose alternate tables list a character has it redrawn where the
// cells are 9 dots wide (the 9x16 in 400-line text, the 9x14 in the
// monochrome 350-line mode) and not in the 8-dot 350-line colour text.
TEST(TextLinesChoice, TheAlternateTablesAreLoadedInNineDotCellsOnly) {
    Bios b;
    uint8_t *rom = conventional_memory();
    uint8_t nine16[1 + 16 + 1] = {'M'}, nine14[1 + 14 + 1] = {'W'};
    for (int i = 0; i < 16; i++) nine16[1 + i] = (uint8_t)(0x11 * (i + 1));
    for (int i = 0; i < 14; i++) nine14[1 + i] = (uint8_t)(0x0F + i);
    std::memcpy(rom + kRomAlternates9x16Linear, nine16, sizeof nine16);
    std::memcpy(rom + kRomAlternates9x14Linear, nine14, sizeof nine14);

    b.t.bios(0x00, 0x03);   // 400 lines, 9 dots
    EXPECT_EQ(b.glyph('M', 16), std::vector<uint8_t>(nine16 + 1, nine16 + 17));
    EXPECT_EQ(b.glyph('N', 16), std::vector<uint8_t>(kRomFont8x16 + 'N' * 16, kRomFont8x16 + 'N' * 16 + 16));
    b.call(0x1102);   // the 8x8 has no alternates
    EXPECT_EQ(b.glyph('M', 8), std::vector<uint8_t>(kRomFont8x8 + 'M' * 8, kRomFont8x8 + 'M' * 8 + 8));
    b.call(0x1104);
    EXPECT_EQ(b.glyph('M', 16), std::vector<uint8_t>(nine16 + 1, nine16 + 17));

    b.choose_lines(1);
    b.t.bios(0x00, 0x03);   // 350 lines, 8 dots: the 8x14 as it is
    EXPECT_EQ(b.glyph('W', 14), std::vector<uint8_t>(kRomFont8x16 + 'W' * 16 + 1, kRomFont8x16 + 'W' * 16 + 15));
    b.t.bios(0x00, 0x07);   // 350 lines, 9 dots
    EXPECT_EQ(b.glyph('W', 14), std::vector<uint8_t>(nine14 + 1, nine14 + 15));

    // AX=0x1130 points at the tables themselves.
    b.call(0x1130, 0x0700);
    EXPECT_EQ((uint32_t)b.last.es_out << 4 | (b.last.ebp & 0xFFFF), kRomAlternates9x16Linear);
    b.call(0x1130, 0x0500);
    EXPECT_EQ((uint32_t)b.last.es_out << 4 | (b.last.ebp & 0xFFFF), kRomAlternates9x14Linear);
}

}  // namespace
