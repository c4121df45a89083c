#include "device/keyboard_bios.h"

namespace vga {

BiosOutcome keyboard_bios(CpuRegs &r, KeyBuffer &keys) {
    BiosOutcome o;
    switch (r.ah()) {
    case 0x00:
    case 0x10:
        if (keys.empty()) o.wants_key = true;
        else r.set_ax(keys.pop());
        return o;
    case 0x01:
    case 0x11:
        if (keys.empty()) {
            r.flags |= CpuRegs::kZero;
        } else {
            r.flags &= ~CpuRegs::kZero;
            r.set_ax(keys.front());
        }
        return o;
    default:
        o.served = false;
        return o;
    }
}

}  // namespace vga
