#include "device/sequencer.h"

namespace vga {

PortTable Sequencer::ports() {
    return {
        {0x3C4, [this](uint64_t) { return regs_.index(); }, [this](uint8_t v, uint64_t) { regs_.set_index(v); }},
        {0x3C5, [this](uint64_t) { return regs_.read(); },
         [this](uint8_t v, uint64_t) {
             if (regs_.decoded()) write(regs_.index(), v);
         }},
    };
}

void Sequencer::write(uint8_t index, uint8_t value) {
    const uint8_t before = regs_[kMemoryMode];
    regs_.set(index, value);
    if (index == kMemoryMode && value != before && memory_mode_changed) memory_mode_changed();
}

void Sequencer::load(const std::array<uint8_t, 5> &values) {
    regs_.load(values);
    if (memory_mode_changed) memory_mode_changed();
}

}  // namespace vga
