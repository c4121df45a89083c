// The ROM's fonts of code page 437, 256 characters each, the top row first,
// the leftmost pixel in bit 7: the 8x16 one the BIOS loads into plane 2 for
// the text modes, and the 8x8 one of the graphics modes and of 80x50 text.
// The data is generated (scripts/cp437_fonts.py) from Debian's console
// fonts; their notice is in docs/fonts.md.
#ifndef VGA_DEVICE_ROM_FONT_H
#define VGA_DEVICE_ROM_FONT_H

#include <cstdint>

namespace vga {

extern const uint8_t kRomFont8x16[256 * 16];
extern const uint8_t kRomFont8x8[256 * 8];

}  // namespace vga

#endif
