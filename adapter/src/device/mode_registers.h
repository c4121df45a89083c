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

// The table of a mode number; null for a mode that has none here. A text
// mode's is the one of its `text_lines` (200, 350 or 400: the vertical
// resolution the BIOS was told to use), a graphics mode's has its own.
const ModeRegisters *mode_registers(uint8_t mode, int text_lines = 400);
const ModeRegisters *text_mode_registers(uint8_t mode, int lines);

// The first 64 DAC entries a 16-colour, 4-colour or text mode's BIOS
// loads, for its palette registers to choose from: the CGA's colours in
// the 200-line modes (`text_lines` 200 for a text mode), else the EGA's.
void ega_colours(uint8_t mode, uint8_t (*dac)[3], int text_lines = 400);

// The 16-colour planar modes.
constexpr bool planar_mode(uint8_t mode) { return mode == 0x0D || mode == 0x0E || mode == 0x10 || mode == 0x12; }

// The text modes: 40 and 80 columns in colour, 80 in monochrome.
constexpr bool text_mode(uint8_t mode) { return mode <= 0x03 || mode == 0x07; }

// The CGA's graphics modes at B800: 320x200 in 4 colours (0x04, and 0x05
// with the colour burst off on a CGA), 640x200 in 2 (0x06).
constexpr bool cga_mode(uint8_t mode) { return mode >= 0x04 && mode <= 0x06; }

}  // namespace vga

#endif
