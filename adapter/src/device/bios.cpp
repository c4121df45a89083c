#include "device/bios.h"

#include <cstring>

namespace vga {

namespace {

bool is_text_mode(uint8_t mode) { return mode <= 0x03 || mode == 0x07; }

uint8_t columns(uint8_t mode) { return (mode == 0x00 || mode == 0x01 || mode == 0x13) ? 40 : 80; }

}  // namespace

bool VideoBios::call(VgaRegs &r) {
    switch (r.ah) {
    case 0x00:
        return set_mode(r.al);
    case 0x0F:
        r.al = (uint8_t)(mode_ | (kept_memory_ ? 0x80 : 0));
        r.ah = columns(mode_);
        r.bh = 0;
        return false;
    case 0x10:
        if (r.al == 0x01) border_ = r.bh;
        return false;
    case 0x1A:
        if (r.al == 0x00) {
            r.al = 0x1A;   // function supported
            r.bl = 0x08;   // VGA with analogue colour display, active
            r.bh = 0x00;   // no second display
        }
        return false;
    default:
        return false;
    }
}

// Bit 7 of the mode number asks to keep video memory. Of the modes a VGA
// knows, this adapter emulates 0x13 and the text modes (shown by the host
// console); a number it does not emulate is ignored and the mode stays, as
// the BIOS does with numbers outside its table.
bool VideoBios::set_mode(uint8_t al) {
    const uint8_t mode = al & 0x7F;
    const bool keep = (al & 0x80) != 0;
    if (mode != 0x13 && !is_text_mode(mode)) return false;
    if (mode == 0x13) {
        if (!keep) std::memset(memory_, 0, 65536);
        dac_.load_default();
    }
    mode_ = mode;
    kept_memory_ = keep;
    border_ = 0;
    return true;
}

}  // namespace vga
