// The grey version of the DAC's palette, written into the caller's buffer.
#include <gtest/gtest.h>

#include "palette_fixture.h"

namespace {

using Ev = vga::TraceEvent;

TEST(GreyPal, WritesTheRoundedDownMeanAndLeavesTheDacAlone) {
    const struct {
        uint8_t r, g, b, grey;
    } cases[] = {
        {10, 20, 31, 20}, {1, 1, 0, 0}, {0, 0, 0, 0}, {63, 63, 63, 63}, {63, 63, 62, 62}, {2, 2, 1, 1}, {0, 0, 2, 0},
        {63, 0, 0, 21},
    };
    Palette dac = spread_palette();
    for (size_t i = 0; i < std::size(cases); i++) {
        dac[3 * (i * 30)] = cases[i].r;
        dac[3 * (i * 30) + 1] = cases[i].g;
        dac[3 * (i * 30) + 2] = cases[i].b;
    }
    SetPal(dac.data());
    Palette pal;
    pal.fill(0xAA);
    PortLog log;
    GreyPal(pal.data());
    for (size_t i = 0; i < std::size(cases); i++) {
        const size_t e = i * 30;
        for (int c = 0; c < 3; c++) EXPECT_EQ(pal[3 * e + c], cases[i].grey) << "entry " << e;
    }
    for (int e = 0; e < 256; e++) {
        const uint8_t mean = (uint8_t)((dac[3 * e] + dac[3 * e + 1] + dac[3 * e + 2]) / 3);
        for (int c = 0; c < 3; c++) ASSERT_EQ(pal[3 * e + c], mean) << "entry " << e;
    }
    EXPECT_EQ(dac_now(), dac);
    EXPECT_EQ(log.count(Ev::Out, 0x3C8), 0);
    EXPECT_EQ(log.count(Ev::OutBlock, 0x3C9), 0);
    EXPECT_EQ(log.count(Ev::Out, 0x3C9), 0);
}

TEST(GreyPal, ThenFadeToItTurnsTheScreenGrey) {
    const Palette start = spread_palette();
    SetPal(start.data());
    Palette grey;
    GreyPal(grey.data());
    FadeTo(grey.data());
    const Palette end = dac_now();
    EXPECT_EQ(end, grey);
    for (int e = 0; e < 256; e++) ASSERT_TRUE(end[3 * e] == end[3 * e + 1] && end[3 * e + 1] == end[3 * e + 2]) << e;
}

}  // namespace
