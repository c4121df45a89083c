// Words in the PC's memory, low byte first, as the BIOS's tables and data
// area hold them.
#pragma once

#include <cstdint>

namespace vga {

inline void put_word(uint8_t *memory, uint32_t at, uint16_t v) {
    memory[at] = (uint8_t)v;
    memory[at + 1] = (uint8_t)(v >> 8);
}

}  // namespace vga
