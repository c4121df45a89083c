#include <gtest/gtest.h>

#include "adapter/machine_fixture.h"
#include "device/dac.h"

namespace {

using vga::kDefaultPalette;

TEST(Bios, SetModeTable) {
    TestMachine t;
    EXPECT_EQ(t.bios(0x0F, 0).al, 0x03);   // DOS starts in text mode
    std::fill(t.memory.begin(), t.memory.end(), 0x77);

    t.bios(0x00, 0x13);
    EXPECT_EQ(t.bios(0x0F, 0).al, 0x13);
    EXPECT_EQ(t.bios(0x0F, 0).ah, 40);
    EXPECT_TRUE(std::all_of(t.memory.begin(), t.memory.end(), [](uint8_t b) { return b == 0; }));

    // Bit 7 keeps video memory, and get-mode reports it.
    t.memory[123] = 9;
    t.bios(0x00, 0x93);
    EXPECT_EQ(t.memory[123], 9);
    EXPECT_EQ(t.bios(0x0F, 0).al, 0x93);

    t.bios(0x00, 0x03);
    EXPECT_EQ(t.bios(0x0F, 0).al, 0x03);
    EXPECT_EQ(t.bios(0x0F, 0).ah, 80);
}

TEST(Bios, ModesItDoesNotEmulateAreIgnored) {
    TestMachine t;
    t.bios(0x00, 0x13);
    t.memory[5] = 4;
    for (uint8_t mode : {0x11, 0x14, 0x6A, 0x7F}) {
        t.bios(0x00, mode);
        EXPECT_EQ(t.bios(0x0F, 0).al, 0x13) << int(mode);
        EXPECT_EQ(t.memory[5], 4);
    }
}

TEST(Bios, DisplayCombinationAnswersVgaWithColourDisplay) {
    TestMachine t;
    const VgaRegs r = t.bios(0x1A, 0x00);
    EXPECT_EQ(r.al, 0x1A);
    EXPECT_EQ(r.bl, 0x08);
    // A request the BIOS does not know leaves AL alone.
    EXPECT_EQ(t.bios(0x1A, 0x05).al, 0x05);
}

TEST(Bios, OverscanIsStoredAndResetByModeSet) {
    TestMachine t;
    t.bios(0x00, 0x13);
    t.bios(0x10, 0x01, 33);
    EXPECT_EQ(t.m->bios().border(), 33);
    t.bios(0x00, 0x13);
    EXPECT_EQ(t.m->bios().border(), 0);
}

TEST(Bios, SetModeLoadsTheDefaultPalette) {
    TestMachine t;
    t.m->out(0x3C8, 4);
    for (int i = 0; i < 3; i++) t.m->out(0x3C9, 1);
    t.bios(0x00, 0x13);
    EXPECT_EQ(0, memcmp(t.m->dac().entries(), kDefaultPalette, 768));
}

// The table itself: 16 EGA colours, 16 greys, nine hue wheels, 8 blacks.
TEST(DefaultPalette, Shape) {
    auto e = [](int i) { return std::vector<int>(kDefaultPalette[i], kDefaultPalette[i] + 3); };
    EXPECT_EQ(e(2), (std::vector<int>{0, 42, 0}));     // green
    EXPECT_EQ(e(4), (std::vector<int>{42, 0, 0}));     // red
    EXPECT_EQ(e(14), (std::vector<int>{63, 63, 21}));  // yellow
    EXPECT_EQ(e(6), (std::vector<int>{42, 21, 0}));    // brown, not dark yellow
    EXPECT_EQ(e(15), (std::vector<int>{63, 63, 63}));
    for (int i = 16; i < 32; i++) {
        EXPECT_EQ(e(i)[0], e(i)[1]);
        EXPECT_EQ(e(i)[1], e(i)[2]);
        if (i > 16) {
            EXPECT_GT(e(i)[0], e(i - 1)[0]);
        }
    }
    EXPECT_EQ(e(16)[0], 0);
    EXPECT_EQ(e(31)[0], 63);
    const int brightest[3] = {63, 28, 16};
    const int palest[9] = {0, 31, 45, 0, 14, 20, 0, 8, 11};
    for (int g = 0; g < 9; g++) {
        const int first = 32 + 24 * g;
        for (int i = first; i < first + 24; i++) {
            EXPECT_EQ(*std::max_element(kDefaultPalette[i], kDefaultPalette[i] + 3), brightest[g / 3]) << i;
            EXPECT_EQ(*std::min_element(kDefaultPalette[i], kDefaultPalette[i] + 3), palest[g]) << i;
        }
        // Each wheel starts at blue and passes red and green a third of the way round.
        EXPECT_EQ(e(first)[2], brightest[g / 3]);
        EXPECT_EQ(e(first + 8)[0], brightest[g / 3]);
        EXPECT_EQ(e(first + 16)[1], brightest[g / 3]);
    }
    for (int i = 248; i < 256; i++) EXPECT_EQ(e(i), (std::vector<int>{0, 0, 0}));
}

}  // namespace
