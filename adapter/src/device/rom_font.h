// The ROM's 8x8 font (characters 0..127): eight bytes a character, the top
// row first, the leftmost pixel in bit 7.
#ifndef VGA_DEVICE_ROM_FONT_H
#define VGA_DEVICE_ROM_FONT_H

#include <cstdint>

namespace vga {

extern const uint8_t kRomFont8x8[128 * 8];

}  // namespace vga

#endif
