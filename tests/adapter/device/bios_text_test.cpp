// The video BIOS's text services on a machine of the test's own: what they
// leave in the text screen's cells (or a graphics mode's pixels), the
// cursor and the data area; that they count as drawing on the text screen;
// and where DOS's output goes before and after.
#include <gtest/gtest.h>

#include <string>

#include "adapter/machine_fixture.h"
#include "device/bios_data_area.h"
#include "device/conventional_memory.h"
#include "device/rom_font.h"
#include "device/text_window.h"

namespace {

using namespace vga;

CpuRegs regs(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    CpuRegs r;
    r.eax = ax, r.ebx = bx, r.ecx = cx, r.edx = dx;
    return r;
}

struct Bios {
    TestMachine t;
    explicit Bios(uint8_t mode = 0x03, ConsoleOutput console = ConsoleOutput::Host)
        : t((watch_text_stores(), make_virtual_clock()), settings(console)) {
        t.bios(0x00, mode);
    }
    static Settings settings(ConsoleOutput console) {
        Settings s;
        s.console = console;
        return s;
    }
    bool call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        CpuRegs r = regs(ax, bx, cx, dx);
        last = r;
        const bool served = t.m->interrupt(0x10, r);
        last = r;
        return served;
    }
    void at(int row, int column) { call(0x0200, 0, 0, (uint16_t)(row << 8 | column)); }
    void teletype(const std::string &s, uint8_t colour = 0) {
        for (const char c : s) call((uint16_t)(0x0E00 | (uint8_t)c), colour);
    }
    // Row `row` of page 0's characters, and one cell's attribute.
    std::string row(int r, int columns = 80) const {
        std::string s;
        for (int c = 0; c < columns; c++) s += (char)conventional_memory()[0xB8000 + (r * columns + c) * 2];
        return s;
    }
    uint8_t attribute(int r, int c) const { return conventional_memory()[0xB8000 + (r * 80 + c) * 2 + 1]; }
    std::pair<int, int> cursor() {
        call(0x0300);
        return {last.dh(), last.dl()};
    }
    CpuRegs last;
};

std::string padded(const std::string &s) { return s + std::string(80 - s.size(), ' '); }

TEST(BiosText, TeletypeWrapsAtTheLastColumnAndScrollsAtTheLastLine) {
    Bios b;
    for (int r = 0; r < 25; r++) {
        b.at(r, 0);
        b.call((uint16_t)(0x0900 | ('A' + r)), 0x1E, 1);   // each row's first cell, yellow on blue
    }
    b.at(24, 78);
    b.teletype("xyz");   // x and y end the last row, z wraps: the page scrolls up a line
    EXPECT_EQ(b.row(0), padded("B"));
    EXPECT_EQ(b.row(23), padded("Y") .substr(0, 78) + "xy");
    EXPECT_EQ(b.row(24), padded("z"));
    EXPECT_EQ(b.cursor(), (std::pair<int, int>{24, 1}));
    // The row scrolled in takes the attribute of the cell the cursor is on
    // as it scrolls: column 0 of the last row, once it has wrapped.
    EXPECT_EQ(b.attribute(24, 5), 0x1E);
    b.teletype("\r\n");
    EXPECT_EQ(b.row(24), padded(""));
    EXPECT_EQ(b.row(22), padded("Y").substr(0, 78) + "xy");
    EXPECT_EQ(b.cursor(), (std::pair<int, int>{24, 0}));
    b.teletype("ab\b\bc\a");
    EXPECT_EQ(b.row(24), padded("cb"));
    EXPECT_EQ(b.cursor(), (std::pair<int, int>{24, 1}));
}

TEST(BiosText, ScrollMovesTheWindowOnlyAndBlanksWithBh) {
    struct Case {
        uint16_t ax;
        std::string row1, row2, row3;
    };
    // Rows 1-3, columns 2-4, hold "abc" / "def" / "ghi"; the window is
    // rows 1-3, columns 3-4.
    // Columns 2-4 of rows 1-3 after each.
    for (const Case &c : {Case{0x0601, "aef", "dhi", "g  "}, Case{0x0701, "a  ", "dbc", "gef"},
                          Case{0x0600, "a  ", "d  ", "g  "}, Case{0x0605, "a  ", "d  ", "g  "}}) {
        SCOPED_TRACE(c.ax);
        Bios b;
        const char *rows[] = {"abc", "def", "ghi"};
        for (int r = 0; r < 3; r++) {
            b.at(r + 1, 2);
            for (int k = 0; k < 3; k++) {
                b.call((uint16_t)(0x0A00 | (uint8_t)rows[r][k]), 0, 1);
                b.at(r + 1, 3 + k);
            }
        }
        EXPECT_TRUE(b.call(c.ax, 0x4F00, 0x0103, 0x0304));
        const std::string *want[] = {&c.row1, &c.row2, &c.row3};
        for (int r = 0; r < 3; r++) EXPECT_EQ(b.row(r + 1).substr(2, 3), *want[r]);
        EXPECT_EQ(b.row(1).substr(0, 2), "  ");
        EXPECT_EQ(b.row(1).substr(5, 3), "   ");
        // A blanked cell has BH's attribute; one outside the window its own.
        EXPECT_EQ(b.attribute(c.ax == 0x0701 ? 1 : 3, 4), 0x4F);
        EXPECT_EQ(b.attribute(3, 2), 0x07);
    }
}

TEST(BiosText, CharactersAttributesCursorPageAndDataAreaKeptInStep) {
    Bios b;
    b.at(5, 10);
    b.call(0x0941, 0x001E, 3);   // "AAA" yellow on blue, the cursor stays
    EXPECT_EQ(b.row(5).substr(10, 4), "AAA ");
    EXPECT_EQ(b.attribute(5, 12), 0x1E);
    EXPECT_EQ(b.cursor(), (std::pair<int, int>{5, 10}));
    b.call(0x0A42, 0x0007, 1);   // 'B', the attribute kept
    EXPECT_EQ(b.attribute(5, 10), 0x1E);
    b.call(0x0800);
    EXPECT_EQ(b.last.ax(), 0x1E42);
    const uint8_t *d = conventional_memory() + bda::kBase;
    EXPECT_EQ(d[bda::kCursor], 10);
    EXPECT_EQ(d[bda::kCursor + 1], 5);
    EXPECT_EQ(d[bda::kVideoMode], 3);
    EXPECT_EQ(d[bda::kColumns], 80);
    EXPECT_EQ(d[bda::kRows], 24);
    // The CRTC's cursor is the data area's.
    EXPECT_EQ(b.t.m->vga().crtc.reg(0x0E) << 8 | b.t.m->vga().crtc.reg(0x0F), 5 * 80 + 10);

    // Page 1: its own cursor; shown from 0x800 words on.
    b.call(0x0501);
    EXPECT_EQ(d[bda::kActivePage], 1);
    EXPECT_EQ(b.t.m->vga().crtc.start_address(), 0x800);
    b.call(0x0200, 0x0100, 0, 0x0203);
    EXPECT_EQ(d[bda::kCursor + 2], 3);
    EXPECT_EQ(d[bda::kCursor + 3], 2);
    EXPECT_EQ(b.t.m->vga().crtc.reg(0x0E) << 8 | b.t.m->vga().crtc.reg(0x0F), 0x800 + 2 * 80 + 3);
    b.call(0x0300, 0x0000);
    EXPECT_EQ(b.last.dx(), 0x050A);   // page 0's kept

    // The shape: the CGA's lines 6-7 are the cell's 13-14; bit 5 hides it.
    b.call(0x0100, 0, 0x0607);
    EXPECT_EQ(b.t.m->vga().crtc.reg(0x0A) & 0x3F, 13);
    EXPECT_EQ(b.t.m->vga().crtc.reg(0x0B) & 0x1F, 14);
    b.call(0x0100, 0, 0x2000);
    EXPECT_TRUE(b.t.m->vga().crtc.reg(0x0A) & 0x20);
    b.call(0x0300);
    EXPECT_EQ(b.last.cx(), 0x2000);
}

TEST(BiosText, WriteStringWithAndWithoutAttributesMovesTheCursorOnlyWhenAsked) {
    Bios b;
    const char plain[] = "Hi\r\nyo";
    const uint8_t paired[] = {'o', 0x4F, 'k', 0x2A};
    for (const bool attributes : {false, true}) {
        SCOPED_TRACE(attributes);
        CpuRegs r = regs(attributes ? 0x1303 : 0x1300, 0x0017, attributes ? 2 : 6, 0x0A05);
        const uintptr_t a = reinterpret_cast<uintptr_t>(attributes ? (const void *)paired : (const void *)plain);
        r.es_base = a & ~(uintptr_t)0xFFFF;
        r.ebp = (uint32_t)(a & 0xFFFF);
        EXPECT_TRUE(b.t.m->interrupt(0x10, r));
    }
    EXPECT_EQ(b.row(10).substr(5, 3), "ok ");
    EXPECT_EQ(b.attribute(10, 5), 0x4F);
    EXPECT_EQ(b.row(11).substr(0, 3), "yo ");
    EXPECT_EQ(b.attribute(11, 0), 0x17);
    EXPECT_EQ(b.cursor(), (std::pair<int, int>{10, 7}));   // AL bit 0: the second moved it
}

// The 8x8 font in mode 0x13, each pixel in colour BL or black; the last
// line scrolls the picture up by 8 pixel rows.
TEST(BiosText, TeletypeInMode13DrawsTheRomFontInColourBl) {
    Bios b(0x13);
    const uint8_t *screen = b.t.memory.data();
    b.at(0, 39);
    b.teletype("AB", 0x0E);   // 'A' ends row 0, 'B' begins row 1
    int wrong = 0;
    for (int line = 0; line < 8; line++)
        for (int dot = 0; dot < 8; dot++) {
            const bool a = (kRomFont8x8['A' * 8 + line] >> (7 - dot)) & 1;
            const bool bb = (kRomFont8x8['B' * 8 + line] >> (7 - dot)) & 1;
            if (screen[line * 320 + 312 + dot] != (a ? 0x0E : 0)) wrong++;
            if (screen[(8 + line) * 320 + dot] != (bb ? 0x0E : 0)) wrong++;
        }
    EXPECT_EQ(wrong, 0);
    b.call(0x0800);
    EXPECT_EQ(b.last.al(), 0);   // the cursor's cell is blank
    b.at(1, 0);
    b.call(0x0800);
    EXPECT_EQ(b.last.al(), 'B');
    b.at(24, 0);
    b.teletype("\n");
    for (int dot = 0; dot < 8; dot++)
        EXPECT_EQ(screen[(0 + 3) * 320 + dot], ((kRomFont8x8['B' * 8 + 3] >> (7 - dot)) & 1) ? 0x0E : 0);
}

// DOS's output goes to standard output while the text screen is not drawn
// on; once the BIOS has drawn on it, to the screen (the console is the
// screen here).
TEST(BiosText, DosOutputGoesToStandardOutputUntilTheScreenIsShown) {
    Bios b(0x03, ConsoleOutput::Screen);
    testing::internal::CaptureStdout();
    CpuRegs out = regs(0x0200, 0, 0, 'P');
    EXPECT_TRUE(b.t.m->interrupt(0x21, out));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "P");
    EXPECT_EQ(b.row(0).substr(0, 1), " ");

    b.at(3, 0);   // drawing: the cursor moved on the text screen
    testing::internal::CaptureStdout();
    const char text[] = "ok";
    CpuRegs write = regs(0x4000, 1, 2);
    const uintptr_t a = reinterpret_cast<uintptr_t>(text);
    write.ds_base = a & ~(uintptr_t)0xFFFF;
    write.edx = (uint32_t)(a & 0xFFFF);
    EXPECT_TRUE(b.t.m->interrupt(0x21, write));
    EXPECT_EQ(write.ax(), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(b.row(3).substr(0, 3), "ok ");
}

}  // namespace
