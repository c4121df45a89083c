#include "device/dac.h"

#include <cstring>

namespace vga {

Dac::Dac() { load_default(); }

PortTable Dac::ports() {
    return {
        {0x3C6, [this](uint64_t) { return mask(); }, [this](uint8_t v, uint64_t) { set_mask(v); }},
        {0x3C7, [this](uint64_t) { return state(); }, [this](uint8_t v, uint64_t) { set_read_index(v); }},
        {0x3C8, [this](uint64_t) { return write_index(); }, [this](uint8_t v, uint64_t) { set_write_index(v); }},
        {0x3C9, [this](uint64_t) { return read_data(); }, [this](uint8_t v, uint64_t) { write_data(v); }},
    };
}

void Dac::load_default() {
    std::memcpy(entries_, kDefaultPalette, sizeof entries_);
    generation_++;
}

void Dac::set_mask(uint8_t mask) { mask_ = mask; }

void Dac::set_write_index(uint8_t index) {
    write_index_ = index;
    component_ = 0;
    reading_ = false;
}

void Dac::set_read_index(uint8_t index) {
    read_index_ = index;
    component_ = 0;
    reading_ = true;
}

// The hardware gathers the three components and writes the entry on the
// third; only the low 6 bits of each byte are kept.
void Dac::write_data(uint8_t value) {
    pending_[component_] = value & 0x3F;
    if (++component_ < 3) return;
    std::memcpy(entries_[write_index_], pending_, 3);
    generation_++;
    write_index_++;
    component_ = 0;
}

uint8_t Dac::read_data() {
    const uint8_t value = entries_[read_index_][component_];
    if (++component_ == 3) {
        read_index_++;
        component_ = 0;
    }
    return value;
}

}  // namespace vga
