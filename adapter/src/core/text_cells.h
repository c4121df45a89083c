// What the registers make of a text mode's cells: where the characters,
// the font and the cursor are, how an attribute becomes two colours, and
// the phases of the blink. The beam draws the cells' pixels with it
// (planar_scan.cpp), and the picture's TextScreen is read with it
// (read_text_screen), so the two always agree.
//
// A VGA counts refreshes for both blinks: the cursor shows for 8 and is
// off for 8; blinking characters (attribute bit 7 while AR10 bit 3 is set)
// show for 16 and are background for 16. Refresh 0 begins both shown.
#ifndef VGA_CORE_TEXT_CELLS_H
#define VGA_CORE_TEXT_CELLS_H

#include <cstdint>

#include "contracts/text_screen.h"
#include "device/dac.h"
#include "device/vga_registers.h"

namespace vga {

constexpr bool cursor_phase_on(uint64_t refresh) { return (refresh / 8) % 2 == 0; }
constexpr bool blink_phase_on(uint64_t refresh) { return (refresh / 16) % 2 == 0; }

// The text layout the registers give, for one refresh.
struct TextLayout {
    int columns = 80, rows = 25;
    int cell_width = 9, cell_height = 16;
    bool line_graphics = true;    // AR10 bit 2: column 9 repeats column 8 for C0h-DFh
    bool blink = true;            // AR10 bit 3: attribute bit 7 blinks
    bool monochrome = false;      // AR10 bit 1: attribute 01h underlined
    int underline_line = 31;      // CR14's line of the cell
    uint16_t cursor = 0;          // CR0E/0F: the address counter's cell
    int cursor_start = 13, cursor_end = 14;
    bool cursor_on = true;        // CR0A bit 5 clear
    // Plane 2's offsets of the two character maps (SR03): attribute bit 3
    // set picks map A, clear map B.
    uint16_t map_a = 0, map_b = 0;
};

TextLayout text_layout(const VgaRegisters &vga);

// The plane 2 offset of a character's font, by its attribute.
inline uint32_t glyph_offset(const TextLayout &l, uint8_t character, uint8_t attribute) {
    return (uint32_t)(attribute & 0x08 ? l.map_a : l.map_b) + (uint32_t)character * 32;
}

// The palette register's colour an attribute nibble shows as (colour
// plane enable, then AR00-0F, then the colour select), a DAC index.
uint8_t text_colour_index(const AttributeController &a, uint8_t nibble);

// The plane byte of the cell at address counter `counter` (word mode:
// address counter x 2, bit 13 or 15 into bit 0 as the CRTC wraps).
uint16_t text_cell_address(const Crtc &c, uint32_t counter);

// The page the CRTC shows from `start` (the start address latched for the
// refresh), the cursor and the colours as shown, into `out`.
void read_text_screen(const VgaRegisters &vga, uint16_t start, const Dac &dac, uint64_t refresh, TextScreen &out);

}  // namespace vga

#endif
