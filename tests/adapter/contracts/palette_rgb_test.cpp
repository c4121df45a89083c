// The DAC as a host screen shows it.
#include <gtest/gtest.h>

#include <vector>

#include "contracts/palette_rgb.h"

namespace {

using namespace vga;

TEST(PaletteRgb, EntriesWidenedTo8BitsAndPixelsLookedUpRowByRowAtThePitch) {
    uint8_t dac[256][3];
    for (int i = 0; i < 256; i++) {
        dac[i][0] = (uint8_t)(i % 64);
        dac[i][1] = (uint8_t)(63 - i % 64);
        dac[i][2] = (uint8_t)(i / 4);
    }
    Rgb32 pal[256];
    palette_to_rgb32(dac, pal);
    EXPECT_EQ(pal[0], rgb32(0, 255, 0));
    EXPECT_EQ(pal[21], rgb32(85, 170, 20));
    EXPECT_EQ(pal[63], rgb32(255, 0, 61));
    for (int i = 0; i < 256; i++) EXPECT_EQ(pal[i], rgb32(widen6(dac[i][0]), widen6(dac[i][1]), widen6(dac[i][2])));

    std::vector<uint8_t> pixels(kMode13Pixels);
    for (int i = 0; i < kMode13Pixels; i++) pixels[i] = (uint8_t)(i * 7);
    const int pitch = kMode13Width * 4 + 64;   // a texture row longer than the picture's
    std::vector<uint8_t> texture((size_t)pitch * kMode13Height, 0xAB);
    pixels_to_rgb32(pixels.data(), pal, texture.data(), pitch);
    for (int y = 0; y < kMode13Height; y++) {
        const auto *row = reinterpret_cast<const Rgb32 *>(&texture[(size_t)y * pitch]);
        for (int x = 0; x < kMode13Width; x++) ASSERT_EQ(row[x], pal[pixels[y * kMode13Width + x]]) << x << "," << y;
        for (int b = kMode13Width * 4; b < pitch; b++) ASSERT_EQ(texture[(size_t)y * pitch + b], 0xAB) << "padding written";
    }
}

}  // namespace
