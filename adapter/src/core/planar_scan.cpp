#include "core/planar_scan.h"

#include <algorithm>
#include <cstring>

#include "contracts/picture.h"
#include "core/text_cells.h"

namespace vga {

namespace {

int displayed_lines(const Crtc &c) {
    const uint8_t overflow = c.reg(Crtc::kOverflow);
    return (c.reg(0x12) | (overflow & 0x02) << 7 | (overflow & 0x40) << 3) + 1;
}

// The lines each row of memory is shown for.
int lines_per_row(const Crtc &c) { return c.lines_per_row() * (c.double_scan() ? 2 : 1); }

}  // namespace

ScanGeometry scan_geometry(const VgaRegisters &vga) {
    ScanGeometry g;
    g.text = !vga.graphics.graphics();
    g.eight_bit = !g.text && (vga.attribute.mode_control() & 0x40);
    const int characters = vga.crtc.reg(0x01) + 1;
    const int per_character = g.text && !vga.sequencer.eight_dot_characters() ? 9 : g.eight_bit ? 4 : 8;
    g.width = std::clamp(characters * per_character, 8, kMaxColumns);
    g.lines = std::min(displayed_lines(vga.crtc), 2 * kMaxRows);
    // In graphics every line of a row shows the same memory: the picture
    // keeps one; under the CGA's addressing each of a row's lines is its
    // own memory, shown for one line or, scanned twice, two. Text's rows
    // are lines of a font, all shown, each once (twice scanned: one line
    // of the picture).
    const bool cga_rows = vga.crtc.row_scan_bit13() || vga.crtc.row_scan_bit14();
    const int scanned = vga.crtc.double_scan() ? 2 : 1;
    g.lines_per_row = vga.graphics.graphics() && !cga_rows ? std::max(1, lines_per_row(vga.crtc)) : scanned;
    g.height = std::clamp((g.lines + g.lines_per_row - 1) / g.lines_per_row, 1, kMaxRows);
    return g;
}

bool mode13_layout(const VgaRegisters &v) {
    const Crtc &c = v.crtc;
    const ScanGeometry g = scan_geometry(v);
    return v.planes.direct() && g.width == 320 && g.height == 200 && g.eight_bit && c.dword_mode() &&
           c.offset() == 0x28 && c.start_address() == 0 && c.line_compare() >= g.lines - 1 &&
           v.attribute.pel_panning() == 0 && v.attribute.palette_to_screen() && !v.sequencer.screen_off();
}

void PlanarScan::begin(const VgaRegisters &vga, uint16_t start, uint64_t refresh) {
    geometry_ = scan_geometry(vga);
    line_ = 0;
    row_start_ = start;
    // The preset row scan: a text screen scrolled by lines begins within
    // its first row.
    row_line_ = geometry_.text ? std::min(vga.crtc.reg(0x08) & 0x1F, vga.crtc.lines_per_row() - 1) : 0;
    split_ = false;
    refresh_ = refresh;
}

void PlanarScan::scan_to(int end, const VgaRegisters &vga, uint8_t mask, uint8_t *pixels) {
    end = std::min(end, geometry_.lines);
    const int per_row = geometry_.lines_per_row;
    const int step = 2 * vga.crtc.offset();
    const int rows_of_memory = std::max(1, lines_per_row(vga.crtc));
    for (; line_ < end; line_++) {
        if (line_ % per_row == 0) scan_line(vga, mask, pixels + (size_t)(line_ / per_row) * geometry_.width);
        if (++row_line_ >= rows_of_memory) {
            row_line_ = 0;
            row_start_ += step;
        }
        if (line_ == vga.crtc.line_compare()) {
            row_start_ = 0;
            row_line_ = 0;
            split_ = true;
        }
    }
}

void PlanarScan::scan_line(const VgaRegisters &v, uint8_t mask, uint8_t *row) const {
    const int width = geometry_.width;
    const AttributeController &a = v.attribute;
    if (!a.palette_to_screen()) {
        std::memset(row, a.overscan() & mask, (size_t)width);
        return;
    }
    if (geometry_.text) {
        scan_text_line(v, mask, row);
        return;
    }
    const bool eight = geometry_.eight_bit;
    const int per_cell = eight ? 4 : 8;
    int pan = eight ? (a.pel_panning() >> 1) & 3 : (a.pel_panning() < 8 ? a.pel_panning() : 0);
    if (split_ && (a.mode_control() & 0x20)) pan = 0;
    const Crtc &c = v.crtc;
    const int shift = c.dword_mode() ? 2 : c.byte_mode() ? 0 : 1;
    const int wrap_bit = c.reg(Crtc::kModeControl) & 0x20 ? 15 : 13;
    // The row scan counter in the address's bits 13 and 14 (the CGA's banks).
    const unsigned row_scan = (unsigned)(row_line_ / (c.double_scan() ? 2 : 1));
    uint32_t keep = 0xFFFF, scan_bits = 0;
    if (c.row_scan_bit13()) keep &= ~0x2000u, scan_bits |= (row_scan & 1) << 13;
    if (c.row_scan_bit14()) keep &= ~0x4000u, scan_bits |= (row_scan >> 1 & 1) << 14;
    auto cell_at = [&](uint32_t counter) {
        uint32_t address = counter << shift;
        if (shift == 1) address |= (counter >> wrap_bit) & 1;
        return v.planes.cell((uint16_t)((address & keep) | scan_bits));
    };
    // GR05 bit 5, the CGA's 4-colour pixels: each plane byte four pixels
    // of two bits (the high one first), plane 0's then plane 1's (and 2's
    // then 3's for the pixels' bits 2 and 3).
    const bool interleaved = v.graphics.reg(GraphicsController::kMode) & 0x20;
    const uint8_t enable = a.colour_plane_enable();
    const uint8_t select = a.colour_select();
    const bool select_45 = a.mode_control() & 0x80;
    for (int x = 0; x < width; x++) {
        const int px = x + pan;
        const uint32_t cell = cell_at(row_start_ + (uint32_t)(px / per_cell));
        const int k = px % per_cell;
        uint8_t index;
        if (eight) {
            index = (uint8_t)(cell >> (8 * k));
        } else {
            uint8_t colour;
            if (interleaved) {
                const unsigned low = 6u - 2u * (unsigned)(k & 3), from = k < 4 ? 0u : 8u;
                colour = (uint8_t)((cell >> (from + low)) & 3) | (uint8_t)(((cell >> (16 + from + low)) & 3) << 2);
            } else {
                const unsigned bit = 7u - (unsigned)k;
                colour = (uint8_t)(((cell >> bit) & 1) | ((cell >> (8 + bit)) & 1) << 1 |
                                   ((cell >> (16 + bit)) & 1) << 2 | ((cell >> (24 + bit)) & 1) << 3);
            }
            const uint8_t p = a.palette(colour & enable);
            index = (uint8_t)((select & 0x0C) << 4 | (select_45 ? (select & 0x03) << 4 | (p & 0x0F) : p));
        }
        row[x] = (uint8_t)(index & mask);
    }
}

}  // namespace vga

namespace vga {

// One line of character cells: each cell's character (plane 0) and
// attribute (plane 1), the font's byte for this line of the cell (plane 2),
// eight or nine pixels of foreground or background. Blinking characters,
// the underline of the monochrome attributes and the cursor are drawn
// here, in the refresh's phase.
void PlanarScan::scan_text_line(const VgaRegisters &v, uint8_t mask, uint8_t *row) const {
    const TextLayout l = text_layout(v);
    const AttributeController &a = v.attribute;
    const int line = row_line_ / (v.crtc.double_scan() ? 2 : 1);
    const bool blink_on = blink_phase_on(refresh_);
    const bool cursor_here = l.cursor_on && cursor_phase_on(refresh_) && line >= l.cursor_start && line <= l.cursor_end;
    const int cells = geometry_.width / l.cell_width;
    uint8_t *out = row;
    for (int x = 0; x < cells; x++) {
        const uint32_t counter = row_start_ + (uint32_t)x;
        const uint32_t cell = v.planes.cell(text_cell_address(v.crtc, counter));
        const uint8_t character = (uint8_t)cell, attribute = (uint8_t)(cell >> 8);
        uint8_t glyph = v.planes.plane_byte(2, (uint16_t)(glyph_offset(l, character, attribute) + (uint32_t)line));
        uint8_t background = (uint8_t)(attribute >> 4);
        if (l.blink) {
            background &= 0x07;
            if ((attribute & 0x80) && !blink_on) glyph = 0;
        }
        if (l.monochrome && line == l.underline_line && (attribute & 0x77) == 0x01) glyph = 0xFF;
        if (cursor_here && counter == l.cursor) glyph = 0xFF;
        const uint8_t fg = (uint8_t)(text_colour_index(a, attribute & 0x0F) & mask);
        const uint8_t bg = (uint8_t)(text_colour_index(a, background) & mask);
        for (int k = 0; k < 8; k++) out[k] = glyph & (0x80 >> k) ? fg : bg;
        if (l.cell_width == 9) {
            const bool repeat = l.line_graphics && character >= 0xC0 && character <= 0xDF;
            out[8] = repeat && (glyph & 1) ? fg : bg;
        }
        out += l.cell_width;
    }
    std::memset(out, (uint8_t)(a.overscan() & mask), (size_t)(row + geometry_.width - out));
}

}  // namespace vga
