// Code page 437, the PC's character set, as Unicode: what a terminal is
// given for each character of a text screen. The control range 0x00-0x1F
// and 0x7F are the ROM font's pictures there (smileys, card suits, arrows),
// not controls; 0x00 and 0xFF draw nothing, so they are spaces.
#ifndef VGA_HOST_TERMINAL_CP437_H
#define VGA_HOST_TERMINAL_CP437_H

#include <cstdint>

namespace vga {

// The character's code point.
char32_t cp437_code_point(uint8_t character);

// The same as UTF-8, NUL-terminated (at most 3 bytes).
const char *cp437_utf8(uint8_t character);

}  // namespace vga

#endif
