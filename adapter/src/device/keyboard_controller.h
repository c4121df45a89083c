// The keyboard controller (the 8042 at ports 0x60 and 0x64) as a program
// with its own int 9 handler meets it: each key raises IRQ 1 with one byte
// of its scan codes at port 0x60 (set 1: the make code, the break code with
// bit 7 set, 0xE0 before those of the grey keys), one byte an interrupt.
// Port 0x64's bit 0 says a byte is there. A byte written to 0x60 (the LED
// command 0xED and its value, say) is acknowledged with 0xFA.
//
// Keys come as the keyboard BIOS codes them (scan code << 8 | character),
// which is what the hosts give; each byte keeps the code of its key, so the
// BIOS's int 9 puts that code in the buffer, as today's keys are.
#ifndef VGA_DEVICE_KEYBOARD_CONTROLLER_H
#define VGA_DEVICE_KEYBOARD_CONTROLLER_H

#include <cstdint>
#include <deque>

#include "device/ports.h"

namespace vga {

class KeyboardController {
public:
    PortTable ports();

    // A key pressed (its make code, with 0xE0 for a grey key) or released.
    // `grey` for a key of the grey block whose code does not say so (right
    // Ctrl and AltGr share their make codes with the left ones).
    void press(uint16_t bios_code);
    void release(uint16_t bios_code, bool grey = false);
    // A shift or lock key pressed (pc_extended_key of its make code): the
    // BIOS's int 9 buffers nothing for it.
    void press_shift(uint16_t code, bool grey);
    // Bytes wait to be raised.
    bool waiting() const { return !queue_.empty(); }
    // The next byte to port 0x60, to be raised as IRQ 1.
    void next();
    // The key code of the byte at port 0x60 if it is a make code (0 if not):
    // what the BIOS's int 9 puts in the buffer.
    uint16_t bios_code() const { return out_code_; }
    uint8_t output() const { return out_; }

private:
    struct Byte {
        uint8_t value;
        uint16_t bios_code;   // for a key's make code
    };
    void queue_key(uint16_t bios_code, bool release, bool grey_too, bool typed);

    std::deque<Byte> queue_;
    uint8_t out_ = 0;
    uint16_t out_code_ = 0;
    bool full_ = false;   // a byte at 0x60 not read yet
};

// The physical key's scan code (set 1) behind a keyboard BIOS code, and
// whether it is a grey key that sends 0xE0 first.
uint8_t physical_scan(uint16_t bios_code, bool &grey);

}  // namespace vga

#endif
