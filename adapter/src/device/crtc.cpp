#include "device/crtc.h"

namespace vga {

PortTable Crtc::ports() {
    PortTable t;
    for (const uint16_t base : {0x3B4, 0x3D4}) {
        t.push_back({base,
                     [this, base](uint64_t) { return answers(base) ? regs_.index() : kFloatingBus; },
                     [this, base](uint8_t v, uint64_t) {
                         if (answers(base)) regs_.set_index(v);
                     }});
        t.push_back({(uint16_t)(base + 1),
                     [this, base](uint64_t) { return answers(base) ? regs_.read() : kFloatingBus; },
                     [this, base](uint8_t v, uint64_t) {
                         if (answers(base) && regs_.decoded()) write(regs_.index(), v);
                     }});
    }
    return t;
}

void Crtc::write(uint8_t index, uint8_t value) {
    if (index <= kOverflow && protected_timing()) {
        // Only the line compare's bit 8 gets through the protection.
        if (index == kOverflow) regs_.set(index, (uint8_t)((regs_[index] & ~0x10) | (value & 0x10)));
        return;
    }
    regs_.set(index, value);
}

}  // namespace vga
