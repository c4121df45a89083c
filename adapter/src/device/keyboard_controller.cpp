#include "device/keyboard_controller.h"

namespace vga {

uint8_t physical_scan(uint16_t bios_code, bool &grey) {
    uint8_t scan = (uint8_t)(bios_code >> 8);
    const uint8_t ch = (uint8_t)bios_code;
    // Shifted, Ctrl and Alt function keys have codes of their own.
    if (scan >= 0x54 && scan <= 0x71) scan = (uint8_t)(0x3B + (scan - 0x54) % 10);
    else if (scan >= 0x85 && scan <= 0x8C) scan = (uint8_t)(0x57 + (scan - 0x85) % 2);
    else if (scan >= 0x78 && scan <= 0x83) scan = (uint8_t)(0x02 + (scan - 0x78));   // Alt with a digit
    else if (scan == 0x73) scan = 0x4B;   // Ctrl with the cursor keys
    else if (scan == 0x74) scan = 0x4D;
    else if (scan == 0x75) scan = 0x4F;
    else if (scan == 0x76) scan = 0x51;
    else if (scan == 0x77) scan = 0x47;
    else if (scan == 0x84) scan = 0x49;
    // The cursor block beside the keypad: what a host's arrows, Home, End,
    // Page Up/Down, Insert and Delete are.
    grey = ch == 0 && scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4C && scan != 0x4E;
    return scan & 0x7F;
}

PortTable KeyboardController::ports() {
    PortTable t;
    t.push_back(Port{0x60,
                     [this](uint64_t) {
                         full_ = false;
                         return out_;
                     },
                     [this](uint8_t, uint64_t) { queue_.push_back(Byte{0xFA, 0}); }});
    t.push_back(Port{0x64, [this](uint64_t) { return (uint8_t)(0x1C | (full_ ? 0x01 : 0)); },
                     [this](uint8_t, uint64_t) {}});
    return t;
}

void KeyboardController::queue_key(uint16_t bios_code, bool release, bool grey_too, bool typed) {
    bool grey;
    const uint8_t scan = physical_scan(bios_code, grey);
    if (grey || grey_too) queue_.push_back(Byte{0xE0, 0});
    queue_.push_back(Byte{(uint8_t)(scan | (release ? 0x80 : 0)), release || !typed ? (uint16_t)0 : bios_code});
}

void KeyboardController::press(uint16_t bios_code) { queue_key(bios_code, false, false, true); }
void KeyboardController::release(uint16_t bios_code, bool grey) { queue_key(bios_code, true, grey, false); }
void KeyboardController::press_shift(uint16_t code, bool grey) { queue_key(code, false, grey, false); }

void KeyboardController::next() {
    if (queue_.empty()) return;
    out_ = queue_.front().value;
    out_code_ = queue_.front().bios_code;
    queue_.pop_front();
    full_ = true;
}

}  // namespace vga
