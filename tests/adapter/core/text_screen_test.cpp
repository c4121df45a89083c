// The text modes on the machine: a mode set by int 10h loads the registers
// and the font, the program draws into the PC's memory at B800 (B000 in
// mode 7), and from then on each refresh is the text screen as a VGA scans
// it, with its characters beside the pixels. A text screen the program has
// not drawn on is not shown.
#include <gtest/gtest.h>

#include <memory>

#include "adapter/machine_fixture.h"
#include "contracts/recorder.h"
#include "device/conventional_memory.h"
#include "device/rom_font.h"
#include "device/text_window.h"

namespace {

using namespace vga;

class KeptPictures final : public Recorder {
public:
    void frame(const Picture &p, uint64_t) override {
        frames.push_back(std::make_unique<FrameCopy>());
        frames.back()->assign(p);
    }
    void pause(uint64_t) override {}
    bool finish(uint64_t) override { return true; }
    std::vector<std::unique_ptr<FrameCopy>> frames;
};

struct TextMachine {
    KeptPictures *kept;
    TestMachine t;
    TextMachine() : TextMachine(new KeptPictures) {}
    // The watch on text memory is the process's: each machine here begins
    // as a fresh process does, nothing stored.
    explicit TextMachine(KeptPictures *k)
        : kept(k), t((watch_text_stores(), make_virtual_clock()), {}, std::unique_ptr<Recorder>(k), nullptr, nullptr,
                     nullptr, kLookedAtAsItRecords) {}

    void refreshes(uint64_t n) {
        const uint64_t until = t.m->refreshes() + n;
        while (t.m->refreshes() < until) t.m->in(0x3DA);
    }
};

// A program's store into text memory, as the fault route notes it.
void store(uint32_t linear, uint8_t character, uint8_t attribute) {
    conventional_memory()[linear] = character;
    conventional_memory()[linear + 1] = attribute;
    note_text_store();
}

TEST(TextScreen, EachTextModeIsScannedAtItsSizeFromItsSegment) {
    struct Case {
        uint8_t mode;
        int width, columns;
        uint32_t base;
    };
    for (const Case c : {Case{0x00, 360, 40, 0xB8000}, Case{0x01, 360, 40, 0xB8000}, Case{0x02, 720, 80, 0xB8000},
                         Case{0x03, 720, 80, 0xB8000}, Case{0x07, 720, 80, 0xB0000}}) {
        SCOPED_TRACE(c.mode);
        TextMachine tm;
        tm.t.bios(0x00, c.mode);
        tm.refreshes(3);
        EXPECT_TRUE(tm.kept->frames.empty()) << "shown before anything was drawn";

        // Row 1, column 2: 'A' in bright white on black.
        store(c.base + (1 * c.columns + 2) * 2, 'A', 0x0F);
        tm.refreshes(2);
        ASSERT_FALSE(tm.kept->frames.empty());
        const FrameCopy &f = *tm.kept->frames.back();
        EXPECT_EQ(f.format.width, c.width);
        EXPECT_EQ(f.format.height, 400);
        ASSERT_TRUE(f.text);
        EXPECT_EQ(f.text->columns, c.columns);
        EXPECT_EQ(f.text->rows, 25);
        EXPECT_EQ(f.text->cell(1, 2), (TextCell{'A', 0x0F}));
        EXPECT_EQ(f.text->cell(0, 0), (TextCell{' ', 0x07}));   // the mode set's blank page
        // The cell's pixels are the font's, in the colours of its attribute.
        const Picture p = f.picture();
        const uint8_t bg = p.pixels[0];
        int wrong = 0;
        for (int line = 0; line < 16; line++)
            for (int dot = 0; dot < 9; dot++) {
                const bool on = dot < 8 && (kRomFont8x16['A' * 16 + line] >> (7 - dot)) & 1;
                const uint8_t got = p.pixels[(size_t)(16 + line) * (size_t)c.width + 18 + (size_t)dot];
                if ((got != bg) != on) wrong++;
            }
        EXPECT_EQ(wrong, 0);
        const uint8_t white = p.pixels[(size_t)(16 + 7) * (size_t)c.width + 18];
        for (int k = 0; k < 3; k++) EXPECT_EQ(f.dac[white][k], 63);
    }
}

}  // namespace
