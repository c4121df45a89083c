// The mouse cursor in the picture shown. The driver drew its cursor into
// video memory and took it out again before a program's own drawing and
// reads; here it is drawn only into the monitor's picture, so a program
// that reads video memory back (a paint program's fill, a sprite's
// background) never finds it there, and needs no hide around its drawing.
#ifndef VGA_CORE_MOUSE_CURSOR_H
#define VGA_CORE_MOUSE_CURSOR_H

#include <cstdint>
#include <vector>

#include "contracts/picture.h"
#include "contracts/text_screen.h"
#include "device/dac.h"
#include "device/mouse_driver.h"
#include "device/vga_registers.h"

namespace vga {

// The colour the cursor's set bits XOR into a pixel: white, in the 16- and
// 256-colour palettes a mode set leaves.
constexpr uint8_t kCursorInk = 0x0F;

// Where a picture with the cursor drawn keeps its pixels and characters.
struct CursorPicture {
    std::vector<uint8_t> pixels;
    TextScreen text;
};

// `picture` with the driver's cursor drawn over it: the graphics cursor, or
// in a text mode the text cursor (text_mouse_cursor.h), kept in `buffer`;
// `picture` itself when the cursor is hidden or off the picture.
Picture with_mouse_cursor(const Picture &picture, const MouseDriver &mouse, const VgaRegisters &vga, const Dac &dac,
                          CursorPicture &buffer);

}  // namespace vga

#endif
