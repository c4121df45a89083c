// The register tables a VGA BIOS loads to set a mode: the misc output, the
// sequencer, the CRT controller, the graphics controller and the attribute
// controller, each register of each block.
#ifndef VGA_DEVICE_MODE_REGISTERS_H
#define VGA_DEVICE_MODE_REGISTERS_H

#include <array>
#include <cstdint>

namespace vga {

struct ModeRegisters {
    uint8_t misc;
    std::array<uint8_t, 5> sequencer;
    std::array<uint8_t, 25> crtc;
    std::array<uint8_t, 9> graphics;
    std::array<uint8_t, 21> attribute;
};

// The table of a mode number; null for a mode that has none here.
const ModeRegisters *mode_registers(uint8_t mode);

// The first 64 DAC entries a 16-colour or text mode's BIOS loads, for its palette
// registers to choose from.
void ega_colours(uint8_t mode, uint8_t (*dac)[3]);

// The 16-colour planar modes.
constexpr bool planar_mode(uint8_t mode) { return mode == 0x0D || mode == 0x0E || mode == 0x10 || mode == 0x12; }

// The text modes: 40 and 80 columns in colour, 80 in monochrome.
constexpr bool text_mode(uint8_t mode) { return mode <= 0x03 || mode == 0x07; }

}  // namespace vga

#endif
