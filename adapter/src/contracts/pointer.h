// The host's pointer as a display (or a script) reports it: where it is
// over the picture, in the picture's own pixels, and which buttons are
// held. Each report is a state, not a change: a click between two refreshes
// is two reports (pressed, released), so none is lost.
#ifndef VGA_CONTRACTS_POINTER_H
#define VGA_CONTRACTS_POINTER_H

#include <cstdint>

namespace vga {

// The buttons as the mouse driver numbers them.
constexpr uint8_t kPointerLeft = 0x01, kPointerRight = 0x02, kPointerMiddle = 0x04;

struct PointerReport {
    // The pixel under the pointer, in a picture `width` x `height` (the one
    // shown when the report was made), kept within it.
    int16_t x = 0, y = 0;
    uint16_t width = 320, height = 200;
    uint8_t buttons = 0;   // kPointerLeft | kPointerRight | kPointerMiddle
};

}  // namespace vga

#endif
