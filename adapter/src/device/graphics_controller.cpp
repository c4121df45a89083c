#include "device/graphics_controller.h"

namespace vga {

PortTable GraphicsController::ports() {
    return {
        {0x3CE, [this](uint64_t) { return regs_.index(); }, [this](uint8_t v, uint64_t) { regs_.set_index(v); }},
        {0x3CF, [this](uint64_t) { return regs_.read(); },
         [this](uint8_t v, uint64_t) {
             if (regs_.decoded()) write(regs_.index(), v);
         }},
    };
}

void GraphicsController::write(uint8_t index, uint8_t value) {
    const uint8_t before = regs_[index];
    regs_.set(index, value);
    if ((index == kMisc || index == kMode) && value != before && memory_mode_changed) memory_mode_changed();
}

void GraphicsController::load(const std::array<uint8_t, 9> &values) {
    regs_.load(values);
    if (memory_mode_changed) memory_mode_changed();
}

MemoryMap GraphicsController::memory_map() const {
    switch ((regs_[kMisc] >> 2) & 0x03) {
    case 0: return {0xA0000, 0x20000};
    case 1: return {0xA0000, 0x10000};
    case 2: return {0xB0000, 0x8000};
    default: return {0xB8000, 0x8000};
    }
}

}  // namespace vga
