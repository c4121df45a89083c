#include "core/text_mouse_cursor.h"

#include <algorithm>
#include <cstring>

#include "core/text_cells.h"
#include "core/video_memory_read.h"

namespace vga {

bool text_cursor_cell(const TextScreen &screen, const MouseDriver &mouse, TextCursorCell &out) {
    if (screen.columns <= 0 || screen.rows <= 0) return false;
    // The virtual screen is 640 across and 200 down in text: a cell of 80
    // columns and 25 rows is 8 by 8 of it.
    out.column = mouse.x() * screen.columns / mouse.screen_width();
    out.row = mouse.y() * screen.rows / mouse.screen_height();
    if (out.column >= screen.columns || out.row >= screen.rows) return false;
    const TextCell &cell = screen.cell(out.row, out.column);
    const TextCursor &c = mouse.text_cursor();
    if (c.hardware) {
        // A block over the cell as it is, on the lines CX to DX.
        out.character = cell.character;
        out.attribute = cell.attribute;
        out.block_start = c.screen;
        out.block_end = c.cursor;
        return true;
    }
    const uint16_t word = (uint16_t)(((cell.attribute << 8 | cell.character) & c.screen) ^ c.cursor);
    out.character = (uint8_t)word;
    out.attribute = (uint8_t)(word >> 8);
    return true;
}

namespace {

// The cell's pixels drawn again as the beam draws a cell (planar_scan.cpp),
// from the character and attribute the cursor gives it.
void draw_cell(const TextCursorCell &c, const TextScreen &screen, const VgaRegisters &vga, uint8_t mask,
               int cell_w, int cell_h, int width, uint8_t *pixels) {
    const TextLayout l = text_layout(vga);
    uint8_t background = (uint8_t)(c.attribute >> 4);
    const bool blanked = l.blink && (c.attribute & 0x80) && !screen.blink_visible;
    if (l.blink) background &= 0x07;
    const uint8_t fg = (uint8_t)(text_colour_index(vga.attribute, c.attribute & 0x0F) & mask);
    const uint8_t bg = (uint8_t)(text_colour_index(vga.attribute, background) & mask);
    const bool repeat = cell_w == 9 && l.line_graphics && c.character >= 0xC0 && c.character <= 0xDF;
    for (int r = 0; r < cell_h; r++) {
        const int line = r * l.cell_height / cell_h;
        uint8_t glyph = vga.planes.plane_byte(2, (uint16_t)(glyph_offset(l, c.character, c.attribute) + (uint32_t)line));
        if (blanked) glyph = 0;
        const bool block = line >= c.block_start && line <= c.block_end;
        if (block) glyph = 0xFF;
        uint8_t *out = pixels + (size_t)(c.row * cell_h + r) * (size_t)width + (size_t)(c.column * cell_w);
        for (int k = 0; k < std::min(cell_w, 8); k++) out[k] = glyph & (0x80 >> k) ? fg : bg;
        if (cell_w == 9) out[8] = block || (repeat && (glyph & 1)) ? fg : bg;   // the block is the whole cell wide
    }
}

}  // namespace

Picture with_text_mouse_cursor(const Picture &picture, const MouseDriver &mouse, const VgaRegisters &vga,
                               const Dac &dac, std::vector<uint8_t> &pixels, TextScreen &text) {
    const TextScreen &shown = *picture.text;
    TextCursorCell c;
    if (!text_cursor_cell(shown, mouse, c)) return picture;
    const int cell_w = picture.width() / shown.columns, cell_h = picture.height() / shown.rows;
    if (cell_w < 8 || cell_w > 9 || cell_h <= 0) return picture;
    pixels.resize((size_t)picture.format.pixels());
    {
        VideoMemoryRead read;   // the picture may be video memory itself (scan_out.h)
        std::memcpy(pixels.data(), picture.pixels, pixels.size());
    }
    draw_cell(c, shown, vga, dac.mask(), cell_w, cell_h, picture.width(), pixels.data());
    std::memcpy(&text, &shown, sizeof text);
    TextCell &cell = text.cell(c.row, c.column);
    cell.character = c.character;
    // A display drawing the text as text has no second cursor to show: the
    // hardware form's block is the cell in inverse there.
    cell.attribute = c.block_end >= c.block_start ? (uint8_t)(c.attribute ^ 0x77) : c.attribute;
    Picture drawn = picture;
    drawn.pixels = pixels.data();
    drawn.text = &text;
    return drawn;
}

}  // namespace vga
