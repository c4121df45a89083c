#include "core/text_cells.h"

#include <algorithm>

#include "contracts/picture.h"

namespace vga {

namespace {

uint16_t map_offset(unsigned map) { return (uint16_t)(((map & 3) * 2 + (map >> 2)) * 0x2000); }

int displayed_lines(const Crtc &c) {
    const uint8_t overflow = c.reg(Crtc::kOverflow);
    return (c.reg(0x12) | (overflow & 0x02) << 7 | (overflow & 0x40) << 3) + 1;
}

}  // namespace

TextLayout text_layout(const VgaRegisters &v) {
    TextLayout l;
    const Crtc &c = v.crtc;
    l.columns = std::clamp(c.reg(0x01) + 1, 1, kMaxTextColumns);
    l.cell_width = v.sequencer.eight_dot_characters() ? 8 : 9;
    l.cell_height = c.lines_per_row();
    const int row_lines = l.cell_height * (c.double_scan() ? 2 : 1);
    l.rows = std::clamp((displayed_lines(c) + row_lines - 1) / row_lines, 1, kMaxTextRows);
    const uint8_t mode = v.attribute.mode_control();
    l.monochrome = mode & 0x02;
    l.line_graphics = mode & 0x04;
    l.blink = mode & 0x08;
    l.underline_line = c.reg(Crtc::kUnderline) & 0x1F;
    l.cursor = (uint16_t)(c.reg(0x0E) << 8 | c.reg(0x0F));
    l.cursor_start = c.reg(0x0A) & 0x1F;
    l.cursor_end = c.reg(0x0B) & 0x1F;
    l.cursor_on = !(c.reg(0x0A) & 0x20);
    const uint8_t select = v.sequencer.reg(0x03);
    l.map_a = map_offset((select >> 2 & 3) | (select >> 3 & 4));
    l.map_b = map_offset((select & 3) | (select >> 2 & 4));
    return l;
}

uint8_t text_colour_index(const AttributeController &a, uint8_t nibble) {
    const uint8_t p = a.palette(nibble & a.colour_plane_enable());
    const uint8_t select = a.colour_select();
    const bool select_45 = a.mode_control() & 0x80;
    return (uint8_t)((select & 0x0C) << 4 | (select_45 ? (select & 0x03) << 4 | (p & 0x0F) : p));
}

uint16_t text_cell_address(const Crtc &c, uint32_t counter) {
    if (c.dword_mode()) return (uint16_t)(counter << 2);
    if (c.byte_mode()) return (uint16_t)counter;
    const int wrap_bit = c.reg(Crtc::kModeControl) & 0x20 ? 15 : 13;
    return (uint16_t)(counter << 1 | ((counter >> wrap_bit) & 1));
}

void read_text_screen(const VgaRegisters &v, uint16_t start, const Dac &dac, uint64_t refresh, TextScreen &out) {
    const TextLayout l = text_layout(v);
    out.columns = l.columns;
    out.rows = l.rows;
    out.cell_height = l.cell_height;
    const uint32_t step = 2u * v.crtc.offset();
    for (int row = 0; row < l.rows; row++)
        for (int column = 0; column < l.columns; column++) {
            const uint32_t cell = v.planes.cell(text_cell_address(v.crtc, start + row * step + column));
            out.cell(row, column) = TextCell{(uint8_t)cell, (uint8_t)(cell >> 8)};
        }
    // The cursor's cell counted from the start address; one before it or
    // past the page is off the screen.
    const int32_t at = (int32_t)l.cursor - (int32_t)start;
    const int32_t row = step ? at / (int32_t)step : 0, column = step ? at % (int32_t)step : at;
    out.cursor_row = row;
    out.cursor_column = column;
    out.cursor_start = l.cursor_start;
    out.cursor_end = l.cursor_end;
    out.cursor_shown = l.cursor_on && l.cursor_start <= l.cursor_end && at >= 0 && row < l.rows && column < l.columns &&
                       l.cursor_start < l.cell_height;
    out.blink_enabled = l.blink;
    out.blink_visible = blink_phase_on(refresh);
    const uint8_t mask = dac.mask();
    for (uint8_t i = 0; i < 16; i++) {
        const uint8_t *rgb = dac.entries()[text_colour_index(v.attribute, i) & mask];
        for (int k = 0; k < 3; k++) out.colours[i][k] = widen6(rgb[k]);
    }
}

}  // namespace vga
