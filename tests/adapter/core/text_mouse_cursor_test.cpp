// The mouse driver's text cursor on a machine of the test's own: the cell
// under the pointer shown through the screen and cursor masks (or with the
// hardware form's block), in the picture and its characters, never in the
// text memory a program reads back; hidden and shown by the counter.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "adapter/machine_fixture.h"
#include "contracts/recorder.h"
#include "device/conventional_memory.h"
#include "device/text_window.h"

namespace {

using namespace vga;

class LastFrame final : public Recorder {
public:
    void frame(const Picture &p, uint64_t) override { last.assign(p); }
    void pause(uint64_t) override {}
    bool finish(uint64_t) override { return true; }
    FrameCopy last;
};

struct TextMouse {
    LastFrame *kept = new LastFrame;
    TestMachine t{(watch_text_stores(), make_virtual_clock()), {}, std::unique_ptr<Recorder>(kept), nullptr, nullptr,
                  nullptr, kLookedAtAsItRecords};

    void refreshes(uint64_t n) {
        const uint64_t until = t.m->refreshes() + n;
        while (t.m->refreshes() < until) t.m->in(0x3DA);
    }
    void mouse(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        CpuRegs r;
        r.eax = ax, r.ebx = bx, r.ecx = cx, r.edx = dx;
        EXPECT_TRUE(t.m->interrupt(0x33, r)) << "AX=" << ax;
    }
    // A cell's 9x16 pixels in the last picture.
    std::vector<uint8_t> cell_pixels(int row, int column) const {
        const Picture p = kept->last.picture();
        std::vector<uint8_t> out;
        for (int line = 0; line < 16; line++)
            for (int dot = 0; dot < 9; dot++)
                out.push_back(p.pixels[(size_t)(row * 16 + line) * 720 + (size_t)(column * 9 + dot)]);
        return out;
    }
    TextCell cell(int row, int column) const { return kept->last.text->cell(row, column); }
};

// A program's store into text memory, as the fault route notes it.
void store(int row, int column, uint8_t character, uint8_t attribute) {
    const uint32_t at = 0xB8000 + (uint32_t)(row * 80 + column) * 2;
    conventional_memory()[at] = character;
    conventional_memory()[at + 1] = attribute;
    note_text_store();
}

constexpr int kRow = 2, kColumn = 5;   // the pointer's cell: x 40, y 16 on the driver's screen

TEST(TextMouseCursor, TheCellUnderThePointerThroughTheMasks) {
    struct Case {
        const char *what;
        uint16_t screen, cursor;   // AX=0x0A's CX and DX; 0 0 for the driver's own after a reset
        TextCell shown;
    };
    const Case cases[] = {
        {"the reset's inverse", 0, 0, {'A', (0x1E & 0x77) ^ 0x77}},
        {"a character of the cursor's own", 0x0000, 0x4F18, {0x18, 0x4F}},
        {"the character kept, its colour flipped", 0xF0FF, 0x0F00, {'A', 0x1F}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TextMouse tm;
        tm.t.bios(0x00, 0x03);
        store(kRow, kColumn, 'A', 0x1E);
        // The same cell as the cursor should show it, drawn by the program
        // elsewhere: the picture's pixels to compare with.
        store(10, 10, c.shown.character, c.shown.attribute);
        store(11, 11, 'A', 0x1E);
        tm.mouse(0x00);
        if (c.screen || c.cursor) tm.mouse(0x0A, 0, c.screen, c.cursor);
        tm.mouse(0x04, 0, kColumn * 8, kRow * 8);
        tm.refreshes(2);
        ASSERT_TRUE(tm.kept->last.text);
        EXPECT_EQ(tm.cell(kRow, kColumn), (TextCell{'A', 0x1E})) << "hidden after the reset";

        tm.mouse(0x01);
        tm.refreshes(2);
        EXPECT_EQ(tm.cell(kRow, kColumn), c.shown);
        EXPECT_EQ(tm.cell_pixels(kRow, kColumn), tm.cell_pixels(10, 10));
        EXPECT_EQ(tm.cell(kRow, kColumn + 1), (TextCell{' ', 0x07})) << "the cell beside it as it was";
        const uint8_t *cell = conventional_memory() + 0xB8000 + (kRow * 80 + kColumn) * 2;
        EXPECT_EQ(cell[0], 'A') << "text memory holds the program's character";
        EXPECT_EQ(cell[1], 0x1E);

        // Hidden twice and shown once: still hidden, as the counter says.
        tm.mouse(0x02);
        tm.mouse(0x02);
        tm.mouse(0x01);
        tm.refreshes(2);
        EXPECT_EQ(tm.cell(kRow, kColumn), (TextCell{'A', 0x1E}));
        EXPECT_EQ(tm.cell_pixels(kRow, kColumn), tm.cell_pixels(11, 11));
        tm.mouse(0x01);
        tm.refreshes(2);
        EXPECT_EQ(tm.cell(kRow, kColumn), c.shown) << "shown again";
    }
}

// The hardware form: a block on the cell's lines CX to DX in the cell's
// foreground, the whole cell wide, over the character as it is.
TEST(TextMouseCursor, TheHardwareFormIsABlockOnItsLines) {
    TextMouse tm;
    tm.t.bios(0x00, 0x03);
    store(kRow, kColumn, 'A', 0x1E);
    store(11, 11, 'A', 0x1E);
    tm.mouse(0x00);
    tm.mouse(0x0A, 1, 4, 9);
    tm.mouse(0x04, 0, kColumn * 8, kRow * 8);
    tm.mouse(0x01);
    tm.refreshes(2);
    const std::vector<uint8_t> got = tm.cell_pixels(kRow, kColumn), plain = tm.cell_pixels(11, 11);
    const uint8_t fg = tm.cell_pixels(11, 11)[(7 * 9) + 2];   // inside the A's crossbar
    for (int line = 0; line < 16; line++)
        for (int dot = 0; dot < 9; dot++) {
            const size_t i = (size_t)(line * 9 + dot);
            if (line >= 4 && line <= 9) EXPECT_EQ(got[i], fg) << line << "," << dot;
            else EXPECT_EQ(got[i], plain[i]) << line << "," << dot;
        }
    EXPECT_EQ(tm.cell(kRow, kColumn), (TextCell{'A', 0x1E ^ 0x77})) << "in inverse for a display of characters";
}

}  // namespace
