// The monitor's side of the DAC: palette indices turned into the 24-bit
// colours a host screen shows, as 0x00RRGGBB words (SDL's XRGB8888 and the
// order the terminal encoder reads).
#ifndef VGA_CONTRACTS_PALETTE_RGB_H
#define VGA_CONTRACTS_PALETTE_RGB_H

#include <cstdint>

#include "contracts/picture.h"

namespace vga {

using Rgb32 = uint32_t;   // 0x00RRGGBB

constexpr Rgb32 rgb32(uint8_t r, uint8_t g, uint8_t b) { return (Rgb32)r << 16 | (Rgb32)g << 8 | b; }
constexpr uint8_t red_of(Rgb32 c) { return (uint8_t)(c >> 16); }
constexpr uint8_t green_of(Rgb32 c) { return (uint8_t)(c >> 8); }
constexpr uint8_t blue_of(Rgb32 c) { return (uint8_t)c; }

// One DAC entry, each component widened from 6 to 8 bits.
constexpr Rgb32 widened_rgb32(const Rgb6 &c) { return rgb32(widen6(c[0]), widen6(c[1]), widen6(c[2])); }

// All 256 DAC entries, each component widened from 6 to 8 bits.
void palette_to_rgb32(const uint8_t (*dac)[3], Rgb32 out[256]);

// `rows` rows of `width` pixels (mode 0x13's whole picture by default)
// through `palette`, row after row into `dst`, whose rows are `dst_pitch`
// bytes apart (a locked texture's pitch).
void pixels_to_rgb32(const uint8_t *pixels, const Rgb32 palette[256], void *dst, int dst_pitch,
                     int rows = kMode13Height, int width = kMode13Width);

}  // namespace vga

#endif
