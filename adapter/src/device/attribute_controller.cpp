#include "device/attribute_controller.h"

namespace vga {

PortTable AttributeController::ports() {
    return {
        {0x3C0, [this](uint64_t) { return index(); }, [this](uint8_t v, uint64_t) { write(v); }},
        {0x3C1, [this](uint64_t) { return reg(index_); }, nullptr},
    };
}

void AttributeController::write(uint8_t value) {
    if (!at_data_) {
        index_ = value & 0x1F;
        palette_to_screen_ = value & 0x20;
    } else {
        set(index_, value);
    }
    at_data_ = !at_data_;
}

// Each register keeps the bits it has: the palette six (a DAC index's low
// six), the rest as the VGA decodes them.
void AttributeController::set(uint8_t i, uint8_t value) {
    if (i >= kCount) return;
    static constexpr uint8_t kBits[kCount] = {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F,
                                              0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0xEF, 0xFF, 0x3F, 0x0F, 0x0F};
    regs_[i] = value & kBits[i];
}

void AttributeController::load(const std::array<uint8_t, kCount> &values, bool palette_to_screen) {
    for (uint8_t i = 0; i < kCount; i++) set(i, values[i]);
    palette_to_screen_ = palette_to_screen;
    at_data_ = false;
}

}  // namespace vga
