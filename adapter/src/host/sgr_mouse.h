// A terminal's mouse reports in the SGR form (mode 1006), which a terminal
// sends while mouse tracking is on: ESC [ < B ; COL ; ROW M for a press or
// a motion, the same ending in m for a release. B's low two bits are the
// button (0 left, 1 middle, 2 right, 3 none: a motion with no button), 32
// marks a motion, 64 the wheel; 4, 8 and 16 are Shift, Alt and Ctrl. The
// column and row count from 1.
#ifndef VGA_HOST_SGR_MOUSE_H
#define VGA_HOST_SGR_MOUSE_H

#include <cstddef>
#include <cstdint>

namespace vga {

struct SgrMouse {
    int col = 0, row = 0;   // from 0
    int button = 0;         // 0 left, 1 middle, 2 right, 3 none
    bool release = false;
    bool motion = false;
    bool wheel = false;
};

// What begins at `bytes`: a whole report (its length, the report in `out`),
// none (0), or the start of one whose rest has not come yet (kSgrPartial).
constexpr long kSgrPartial = -1;
long sgr_mouse_report(const uint8_t *bytes, size_t n, SgrMouse &out);

// The buttons held after `m`, from those held before, as the mouse
// driver numbers them (bit 0 left, 1 right, 2 middle).
uint8_t sgr_buttons_after(uint8_t held, const SgrMouse &m);

// What turns mouse tracking on (every motion, SGR reports) and off.
constexpr const char kMouseTrackingOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr const char kMouseTrackingOff[] = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";

}  // namespace vga

#endif
