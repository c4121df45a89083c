// A text mode's picture from the registers and planes, refresh by
// refresh: blinking characters show for 16 refreshes and not for 16, the
// cursor for 8 and not for 8, a bright background instead of blinking
// after int 10h AX=0x1003 BL=0, and 50 rows of the 8x8 font after
// AX=0x1112. The beam's pixels and the picture's TextScreen agree.
#include <gtest/gtest.h>

#include <vector>

#include "core/planar_scan.h"
#include "core/text_cells.h"
#include "device/bios.h"
#include "device/rom_font.h"

namespace {

using namespace vga;

struct TextVga {
    std::vector<uint8_t> segment = std::vector<uint8_t>(65536);
    std::vector<uint8_t> b000 = std::vector<uint8_t>(65536);
    Dac dac;
    VgaRegisters vga{segment.data(), b000.data()};
    VideoBios bios{segment.data(), dac, &vga};
    std::vector<uint8_t> pixels = std::vector<uint8_t>(720 * 400);

    TextVga() { call(0x0003); }
    void call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        CpuRegs r;
        r.eax = ax, r.ebx = bx, r.ecx = cx, r.edx = dx;
        bios.serve(r);
    }
    void put(int offset, uint8_t character, uint8_t attribute) {
        const uint32_t cell = vga.planes.cell((uint16_t)offset);
        vga.planes.set_cell((uint16_t)offset, (cell & 0xFFFF0000u) | (uint32_t)attribute << 8 | character);
    }
    ScanGeometry scan(uint64_t refresh) {
        PlanarScan s;
        s.begin(vga, 0, refresh);
        s.scan_to(s.geometry().lines, vga, 0xFF, pixels.data());
        return s.geometry();
    }
    uint8_t at(int x, int y) const { return pixels[(size_t)y * 720 + (size_t)x]; }
};

TEST(TextPhases, BlinkEvery16RefreshesCursorEvery8) {
    TextVga t;
    t.put(0, 'A', 0x87);   // blinking light grey on black
    t.call(0x0200, 0, 0, 0x0101);   // the cursor at row 1, column 1: lines 13 and 14 of that cell
    for (uint64_t refresh = 0; refresh < 64; refresh++) {
        SCOPED_TRACE(refresh);
        t.scan(refresh);
        const bool glyph_on = t.at(0, 16 * 0 + 7) != t.at(8, 0);   // 'A''s bar on line 7, against column 9
        EXPECT_EQ(glyph_on, (refresh / 16) % 2 == 0);
        const bool cursor_on = t.at(9 + 4, 16 + 13) != t.at(9 + 4, 16 + 5);
        EXPECT_EQ(cursor_on, (refresh / 8) % 2 == 0);
        TextScreen screen;
        read_text_screen(t.vga, 0, t.dac, refresh, screen);
        EXPECT_EQ(screen.blink_visible, (refresh / 16) % 2 == 0);
        EXPECT_EQ(screen.cursor_row, 1);
        EXPECT_EQ(screen.cursor_column, 1);
        EXPECT_TRUE(screen.cursor_shown);
    }

    // Bit 7 a bright background: always shown, on dark grey.
    t.call(0x1003, 0x0000);
    for (const uint64_t refresh : {0, 20}) {
        t.scan(refresh);
        EXPECT_NE(t.at(0, 7), t.at(8, 0));
        EXPECT_EQ(t.at(8, 0), text_colour_index(t.vga.attribute, 0x08));
    }
    // The cursor hidden (CH bit 5) shows in no phase.
    t.call(0x0100, 0, 0x2000);
    t.scan(0);
    EXPECT_EQ(t.at(13, 16 + 13), t.at(13, 16 + 5));
}

TEST(TextPhases, TheRomFontsFillTheScreenWithTheirRows) {
    struct Case {
        uint16_t ax;
        int height, rows;
        const uint8_t *font;
    };
    for (const Case &c : {Case{0x1112, 8, 50, kRomFont8x8}, Case{0x1114, 16, 25, kRomFont8x16}}) {
        SCOPED_TRACE(c.ax);
        TextVga t;
        t.call(c.ax, 0);
        t.put((c.rows - 1) * 160, 'Z', 0x0F);
        const ScanGeometry g = t.scan(0);
        EXPECT_EQ(g.width, 720);
        EXPECT_EQ(g.height, 400);
        TextScreen screen;
        read_text_screen(t.vga, 0, t.dac, 0, screen);
        EXPECT_EQ(screen.rows, c.rows);
        EXPECT_EQ(screen.cell_height, c.height);
        EXPECT_EQ(screen.cell(c.rows - 1, 0), (TextCell{'Z', 0x0F}));
        int wrong = 0;
        const uint8_t bg = t.at(719, 0);
        for (int line = 0; line < c.height; line++)
            for (int dot = 0; dot < 8; dot++) {
                const bool on = (c.font['Z' * c.height + line] >> (7 - dot)) & 1;
                if ((t.at(dot, (c.rows - 1) * c.height + line) != bg) != on) wrong++;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// A font written into plane 2 by the program itself, the way the period
// did (the sequencer and graphics controller opened on plane 2 at A000),
// is the one the characters are drawn with; a second map, chosen by
// attribute bit 3 through SR03, makes 512 characters.
TEST(TextPhases, AFontWrittenToPlane2AndASecondMapAreShown) {
    TextVga t;
    auto open_plane_2 = [&](bool open) {
        t.vga.sequencer.write(0x02, open ? 0x04 : 0x03);
        t.vga.sequencer.write(0x04, open ? 0x07 : 0x02);
        t.vga.graphics.write(0x04, open ? 0x02 : 0x00);
        t.vga.graphics.write(0x05, open ? 0x00 : 0x10);
        t.vga.graphics.write(0x06, open ? 0x04 : 0x0E);
    };
    open_plane_2(true);
    for (int line = 0; line < 16; line++) {
        t.vga.planes.write(0xA0000 + 'A' * 32 + line, 0xF0);                // map 0: left half
        t.vga.planes.write(0xA0000 + 0x4000 + 'A' * 32 + line, 0x0F);       // map 1: right half
    }
    open_plane_2(false);
    t.put(0, 'A', 0x07);   // bit 3 clear: map B
    t.put(2, 'A', 0x0F);   // bit 3 set: map A
    t.call(0x1103, 0x0004);   // map A is map 1 (SR03 bit 2), map B map 0
    t.scan(0);
    for (int dot = 0; dot < 8; dot++) {
        EXPECT_EQ(t.at(dot, 3) != t.at(8, 3), dot < 4) << dot;
        EXPECT_EQ(t.at(9 + dot, 3) != t.at(8, 3), dot >= 4) << dot;
    }
}

}  // namespace
