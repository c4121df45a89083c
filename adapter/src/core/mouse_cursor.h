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
#include "device/mouse_driver.h"

namespace vga {

// The colour the cursor's set bits XOR into a pixel: white, in the 16- and
// 256-colour palettes a mode set leaves.
constexpr uint8_t kCursorInk = 0x0F;

// `picture` with the driver's graphics cursor drawn over it, its pixels in
// `buffer`; `picture` itself when the cursor is hidden, in text, or off the
// picture.
Picture with_mouse_cursor(const Picture &picture, const MouseDriver &mouse, std::vector<uint8_t> &buffer);

}  // namespace vga

#endif
