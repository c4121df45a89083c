// The mouse driver, interrupt 0x33, as the period's drivers served it:
//   0x00 / 0x21 reset (hardware and software), 0x01 / 0x02 show and hide
//   (a counter: shown at 0, each hide one lower, a show never above 0),
//   0x03 position and buttons, 0x04 set position, 0x05 / 0x06 press and
//   release counts, 0x07 / 0x08 ranges, 0x09 the graphics cursor's masks,
//   0x0A the text cursor, 0x0B motion counters in mickeys, 0x0C / 0x14 the
//   event handler, 0x0F mickeys per 8 pixels, 0x1A / 0x1B sensitivity
//   (kept and given back; the double-speed threshold has no effect on an
//   absolute pointer), 0x24 the driver's version.
//
// Coordinates are the driver's virtual screen, not the picture's pixels:
// 640 across in every mode (mode 0x13's 320 pixels are x 0, 2, .. 638),
// 200 down in the 200-line modes and text, 350 in mode 0x10, 480 in 0x12;
// in text a cell is 8 by 8 (16 by 8 at 40 columns), and the position is
// the cell's corner.
//
// The host's pointer is absolute: the driver's position is the one under
// the host's pointer, kept within the ranges. A position set by 0x04 holds
// until the pointer next moves. The pointer's motion is also counted as a
// mouse's would be, in mickeys (8 across and 16 down for 8 pixels by
// default, scaled by 0x0F's ratio and 0x1A's sensitivity), for 0x0B and the
// event handler.
#ifndef VGA_DEVICE_MOUSE_DRIVER_H
#define VGA_DEVICE_MOUSE_DRIVER_H

#include <cstdint>
#include <deque>

#include "device/cpu_regs.h"

namespace vga {

// The graphics cursor: 16 rows of 16 pixels, each row a word whose high bit
// is the leftmost pixel. The screen is ANDed with `screen`, then XORed with
// `cursor`; the hot spot is the pixel at the driver's position.
struct GraphicsCursor {
    uint16_t screen[16];
    uint16_t cursor[16];
    int16_t hot_x = 0, hot_y = 0;
};

// The arrow every driver showed after a reset.
GraphicsCursor default_arrow();

// The text cursor (0x0A): software, the cell's character and attribute
// word ANDed with `screen` and XORed with `cursor`; or the hardware cursor's
// scan lines.
struct TextCursor {
    bool hardware = false;
    uint16_t screen = 0x77FF, cursor = 0x7700;   // software: the cell shown in inverse
};

// Conditions of an event, as 0x0C's call mask and the handler's AX have
// them.
enum MouseCondition : uint16_t {
    kMoved = 0x01,
    kLeftPressed = 0x02, kLeftReleased = 0x04,
    kRightPressed = 0x08, kRightReleased = 0x10,
    kMiddlePressed = 0x20, kMiddleReleased = 0x40,
};

// One call of the program's event handler, with its registers.
struct MouseHandlerCall {
    uintptr_t address;       // ES:DX as 0x0C gave it: the host address of the handler
    uint16_t conditions;     // AX: what happened (and is in the call mask)
    uint16_t buttons;        // BX
    uint16_t x, y;           // CX, DX
    int16_t mickeys_x, mickeys_y;   // SI, DI: the motion counters' raw values
};

class MouseDriver {
public:
    MouseDriver() { reset(); }

    BiosOutcome serve(CpuRegs &regs);

    // A mode was set: the virtual screen follows it, and the ranges are the
    // whole of the new screen (programs reset the driver after a mode set
    // anyway; one that does not keeps its counter and shape).
    void mode_set(uint8_t mode);

    // The host's pointer: over pixel (x, y) of a picture `width` x `height`
    // (kept within it), `buttons` held (bit 0 left, 1 right, 2 middle).
    void pointer(int x, int y, int width, int height, uint8_t buttons);

    // The event handler's next call, oldest first; false when none is due.
    bool take_handler_call(MouseHandlerCall &call);
    bool handler_call_due() const { return !calls_.empty(); }

    // What the picture shows of the cursor.
    bool cursor_shown() const { return shown_ == 0; }
    uint8_t mode() const { return mode_; }
    bool text_mode() const;
    uint16_t x() const { return x_; }
    uint16_t y() const { return y_; }
    const GraphicsCursor &graphics_cursor() const { return graphics_; }
    const TextCursor &text_cursor() const { return text_; }
    // The virtual screen's size.
    int screen_width() const { return 640; }
    int screen_height() const;

private:
    struct ButtonCounts {
        uint16_t presses = 0, releases = 0;
        uint16_t press_x = 0, press_y = 0, release_x = 0, release_y = 0;
    };

    void reset();
    void clamp();
    void set_position(int x, int y);
    void count_motion(int dx, int dy);
    void buttons_changed(uint8_t now);
    void queue_call(uint16_t conditions);
    uint16_t snap_x(int x) const;
    uint16_t snap_y(int y) const;

    uint8_t mode_ = 0x03;
    int shown_ = -1;                // the show counter: shown at 0
    uint16_t x_ = 0, y_ = 0;
    uint8_t buttons_ = 0;
    ButtonCounts counts_[3];
    int16_t min_x_ = 0, max_x_ = 639, min_y_ = 0, max_y_ = 199;
    GraphicsCursor graphics_;
    TextCursor text_;
    // The motion counters (0x0B) since they were last read, and the raw
    // counts the handler is given; fractions of a mickey carried over.
    int16_t motion_x_ = 0, motion_y_ = 0;
    int16_t raw_x_ = 0, raw_y_ = 0;
    int carry_x_ = 0, carry_y_ = 0;
    uint16_t mickeys_x_ = 8, mickeys_y_ = 16;   // per 8 pixels
    uint16_t sensitivity_x_ = 50, sensitivity_y_ = 50, double_speed_ = 50;
    // The host's pointer in virtual coordinates, as last reported, and
    // whether there has been a report.
    int host_x_ = 0, host_y_ = 0;
    bool host_seen_ = false;
    uint16_t call_mask_ = 0;
    uintptr_t handler_ = 0;
    std::deque<MouseHandlerCall> calls_;
};

}  // namespace vga

#endif
