// The mouse driver's text cursor in the picture shown. The period's drivers
// changed the character and attribute of the cell under the pointer in
// video memory (the software cursor: the cell's word ANDed with the screen
// mask, XORed with the cursor mask), or moved the CRT controller's cursor
// there (the hardware cursor, its scan lines from int 33h AX=0x0A). Here
// the cell is changed only in the picture and in its text screen, so a
// program reading B800 back finds its own characters, and its own text
// cursor stays where it put it.
#ifndef VGA_CORE_TEXT_MOUSE_CURSOR_H
#define VGA_CORE_TEXT_MOUSE_CURSOR_H

#include <cstdint>
#include <vector>

#include "contracts/picture.h"
#include "contracts/text_screen.h"
#include "device/dac.h"
#include "device/mouse_driver.h"
#include "device/vga_registers.h"

namespace vga {

// The cell a text cursor is drawn in, and how.
struct TextCursorCell {
    int row = 0, column = 0;
    uint8_t character = 0, attribute = 0;   // what the cell shows
    int block_start = 0, block_end = -1;    // the hardware form's lines, drawn in the foreground
};

// The cell under the driver's position on `screen` as the cursor shows it;
// false when it is off the screen.
bool text_cursor_cell(const TextScreen &screen, const MouseDriver &mouse, TextCursorCell &out);

// `picture` (a text mode's, with its text screen) with the driver's text
// cursor drawn: its pixels in `pixels`, its characters in `text`. The cell
// is drawn again with the registers' font and colours.
Picture with_text_mouse_cursor(const Picture &picture, const MouseDriver &mouse, const VgaRegisters &vga,
                               const Dac &dac, std::vector<uint8_t> &pixels, TextScreen &text);

}  // namespace vga

#endif
