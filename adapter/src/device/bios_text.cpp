// The video BIOS's text services, in the text modes and in the graphics
// modes as a VGA BIOS has them: the cursor's shape (AH=0x01) and place
// (0x02, 0x03) on each of the pages, the active page (0x05), scrolling a
// window up or down (0x06, 0x07), reading and writing characters with or
// without their attribute at the cursor (0x08, 0x09, 0x0A), teletype
// (0x0E) and a string (0x13).
//
// The data area is where the BIOS keeps what these go by: the columns,
// the rows less one, the page's size and start, each page's cursor and the
// active page; a program that changes them there (as some did) is obeyed.
// The CRTC shows what they say: the active page's start and its cursor.
//
// In a text mode a character cell is a character (plane 0) and an
// attribute (plane 1). In a graphics mode it is 8 pixels by the font's
// lines (8 in the 200-line modes, 14 at 350 lines, 16 at 480), drawn from
// the ROM font in colour BL (bit 7 set XORs it in, as the BIOS does),
// scrolled as pixels, the lines scrolled in filled with BH's colour.
#include "device/bios.h"

#include <algorithm>
#include <cstring>

#include "device/bios_data_area.h"
#include "device/rom_font.h"
#include "os/mapped_memory.h"
#include "device/little_endian.h"

namespace vga {

namespace {

uint16_t word_at(const uint8_t *d, uint16_t at) { return (uint16_t)(d[at] | d[at + 1] << 8); }
}  // namespace

uint8_t *VideoBios::data_area() const { return pc_ ? pc_ + bda::kBase : nullptr; }

VideoBios::TextGeometry VideoBios::geometry() const {
    TextGeometry g;
    const uint8_t *d = data_area();
    if (d) {
        g.columns = std::max<int>(1, word_at(d, bda::kColumns));
        g.rows = d[bda::kRows] + 1;
        g.page_size = word_at(d, bda::kPageSize);
        g.page = d[bda::kActivePage] & 7;
    }
    if (graphics()) {
        const GraphicsSize s = graphics_size(mode_);
        g.cell_height = char_height();
        g.columns = s.width / 8;
        g.rows = s.height / g.cell_height;
    }
    return g;
}

int VideoBios::char_height() const {
    if (!graphics()) return vga_ ? vga_->crtc.lines_per_row() : 16;
    if (graphics_font_) return graphics_font_height_;
    const int lines = graphics_size(mode_).height;
    return lines == 350 ? 14 : lines == 480 ? 16 : 8;
}

// The glyph lines of a character in the graphics modes' font.
const uint8_t *VideoBios::glyph(uint8_t c, int height, uint8_t (&scratch)[16]) const {
    if (graphics_font_ && graphics_font_height_ == height) return graphics_font_ + c * height;
    if (height == 8) return kRomFont8x8 + c * 8;
    if (height == 16) return kRomFont8x16 + c * 16;
    // 14 lines: the 8x16 glyph without its top and bottom lines, which the
    // VGA's 8x16 font leaves blank but for a few characters.
    std::memcpy(scratch, kRomFont8x16 + c * 16 + 1, 14);
    return scratch;
}

VideoBios::Cursor VideoBios::cursor(int page) const {
    const uint8_t *d = data_area();
    if (!d) return {cursor_row_, cursor_column_};
    return {d[bda::kCursor + 2 * page + 1], d[bda::kCursor + 2 * page]};
}

void VideoBios::set_cursor(int page, Cursor c) {
    if (page == 0) {
        cursor_row_ = c.row;
        cursor_column_ = c.column;
    }
    uint8_t *d = data_area();
    if (d) {
        d[bda::kCursor + 2 * page] = c.column;
        d[bda::kCursor + 2 * page + 1] = c.row;
    }
    show_cursor();
}

// The CRTC's cursor where the active page's is, in the address counter's
// cells from the start of memory.
void VideoBios::show_cursor() {
    if (!vga_ || graphics()) return;
    const TextGeometry g = geometry();
    const Cursor c = cursor(g.page);
    const uint16_t at = (uint16_t)(g.page * g.page_size / 2 + c.row * g.columns + c.column);
    vga_->crtc.write(0x0E, (uint8_t)(at >> 8));
    vga_->crtc.write(0x0F, (uint8_t)at);
}

// A text cell's plane offset: characters at even offsets, their
// attributes beside them in plane 1.
uint16_t VideoBios::cell_offset(int page, int row, int column) const {
    const TextGeometry g = geometry();
    return (uint16_t)(page * g.page_size + (row * g.columns + column) * 2);
}

uint16_t VideoBios::read_cell(int page, int row, int column) const {
    if (!vga_) return 0x0720;
    return (uint16_t)vga_->planes.cell(cell_offset(page, row, column));
}

void VideoBios::write_cell(int page, int row, int column, uint8_t character, int attribute) {
    if (!vga_) return;
    VideoPlanes &planes = vga_->planes;
    const uint16_t o = cell_offset(page, row, column);
    const uint32_t cell = planes.cell(o);
    const uint32_t attr = attribute < 0 ? (cell >> 8) & 0xFF : (uint32_t)attribute;
    planes.set_cell(o, (cell & 0xFFFF0000u) | attr << 8 | character);
}

void VideoBios::draw_glyph(int row, int column, uint8_t character, uint8_t colour) {
    const int height = char_height();
    uint8_t scratch[16];
    const uint8_t *g = glyph(character, height, scratch);
    const bool xor_in = colour & 0x80;
    for (int line = 0; line < height; line++)
        for (int dot = 0; dot < 8; dot++) {
            const bool on = (g[line] >> (7 - dot)) & 1;
            const int x = column * 8 + dot, y = row * height + line;
            if (xor_in) {
                if (on) write_pixel(x, y, colour);
            } else {
                write_pixel(x, y, on ? colour : 0);
            }
        }
}

// Rows [top, bottom] and columns [left, right] of the active page moved up
// (or down) by `lines`, the rows left behind blank in `fill`; 0 lines, or
// as many as the window has, blank it all.
void VideoBios::scroll(bool up, int lines, uint8_t fill, int top, int left, int bottom, int right) {
    const TextGeometry g = geometry();
    bottom = std::min(bottom, g.rows - 1);
    right = std::min(right, g.columns - 1);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    if (lines <= 0 || lines > height) lines = height;
    const int page = graphics() ? 0 : g.page;
    auto move_row = [&](int to, int from) {
        if (!graphics()) {
            for (int c = left; c <= right; c++) {
                const uint16_t cell = read_cell(page, from, c);
                write_cell(page, to, c, (uint8_t)cell, cell >> 8);
            }
            return;
        }
        const int h = g.cell_height;
        for (int line = 0; line < h; line++)
            for (int x = left * 8; x < (right + 1) * 8; x++)
                write_pixel(x, to * h + line, read_pixel(x, from * h + line) & 0x7F);
    };
    auto blank_row = [&](int r) {
        if (!graphics()) {
            for (int c = left; c <= right; c++) write_cell(page, r, c, ' ', fill);
            return;
        }
        const int h = g.cell_height;
        for (int line = 0; line < h; line++)
            for (int x = left * 8; x < (right + 1) * 8; x++) write_pixel(x, r * h + line, fill & 0x7F);
    };
    if (up) {
        for (int r = top; r + lines <= bottom; r++) move_row(r, r + lines);
        for (int r = bottom - lines + 1; r <= bottom; r++) blank_row(r);
    } else {
        for (int r = bottom; r - lines >= top; r--) move_row(r, r - lines);
        for (int r = top; r < top + lines; r++) blank_row(r);
    }
}

// One character at the cursor of `page`, as teletype output moves it:
// bell, backspace, carriage return and line feed act; any other character
// is written (its cell's attribute kept in text, in colour `colour` in
// graphics) and the cursor moves on, to the next line past the last
// column. A line feed on the last row scrolls the page up, the new row in
// the attribute of the cell the cursor is on (black in graphics).
void VideoBios::teletype_to(int page, uint8_t c, uint8_t colour, int attribute) {
    const TextGeometry g = geometry();
    if (graphics()) page = 0;
    Cursor at = cursor(page);
    bool line_feed = false;
    switch (c) {
    case '\a': return;
    case '\b':
        if (at.column > 0) at.column--;
        break;
    case '\r': at.column = 0; break;
    case '\n': line_feed = true; break;
    default:
        if (graphics()) draw_glyph(at.row, at.column, c, colour);
        else write_cell(page, at.row, at.column, c, attribute);
        if (++at.column >= g.columns) {
            at.column = 0;
            line_feed = true;
        }
    }
    if (line_feed) {
        if (at.row + 1 < g.rows) {
            at.row++;
        } else {
            const uint8_t fill = graphics() ? 0 : (uint8_t)(read_cell(page, at.row, at.column) >> 8);
            if (page == g.page || graphics()) scroll(true, 1, fill, 0, 0, g.rows - 1, g.columns - 1);
        }
    }
    set_cursor(page, at);
}

void VideoBios::console_out(uint8_t c) { teletype_to(geometry().page, c, 0x0F, -1); }

BiosOutcome VideoBios::text_service(CpuRegs &r) {
    BiosOutcome o;
    o.drew_text = !graphics();
    const TextGeometry g = geometry();
    const int page = graphics() ? 0 : r.bh() & 7;
    switch (r.ah()) {
    case 0x01: {   // the cursor's first and last line: CH, CL (CH bit 5 hides it)
        uint8_t *d = data_area();
        if (d) put_word(d, bda::kCursorShape, r.cx());
        if (!vga_ || graphics()) return o;
        int start = r.ch() & 0x1F, end = r.cl() & 0x1F;
        const int height = char_height();
        // The CGA's lines of 8 are made the cell's, as a VGA BIOS does.
        if (height > 8 && start <= 7 && end <= 7) {
            const int e = end >= 6 ? height - 9 + end : end * height / 8;
            start = start >= 5 ? e - (end - start) : start * height / 8;
            end = e;
        }
        vga_->crtc.write(0x0A, (uint8_t)((vga_->crtc.reg(0x0A) & 0xC0) | (r.ch() & 0x20) | start));
        vga_->crtc.write(0x0B, (uint8_t)((vga_->crtc.reg(0x0B) & 0xE0) | end));
        return o;
    }
    case 0x02:
        set_cursor(page, {r.dh(), r.dl()});
        return o;
    case 0x03: {
        o.drew_text = false;
        const Cursor c = cursor(page);
        r.set_dh(c.row);
        r.set_dl(c.column);
        const uint8_t *d = data_area();
        r.set_cx(d ? word_at(d, bda::kCursorShape) : 0x0607);
        return o;
    }
    case 0x05: {   // the page AL shown: its start and its cursor
        if (graphics()) return not_served("pages in a graphics mode");
        const int p = r.al() & 7;
        uint8_t *d = data_area();
        if (d) {
            d[bda::kActivePage] = (uint8_t)p;
            put_word(d, bda::kPageStart, (uint16_t)(p * g.page_size));
        }
        if (vga_) {
            const uint16_t start = (uint16_t)(p * g.page_size / 2);
            vga_->crtc.write(Crtc::kStartHigh, (uint8_t)(start >> 8));
            vga_->crtc.write(Crtc::kStartLow, (uint8_t)start);
        }
        show_cursor();
        return o;
    }
    case 0x06:
    case 0x07:
        scroll(r.ah() == 0x06, r.al(), r.bh(), r.ch(), r.cl(), r.dh(), r.dl());
        return o;
    case 0x08: {   // the character and attribute at the cursor
        o.drew_text = false;
        const Cursor c = cursor(page);
        if (!graphics()) {
            r.set_ax(read_cell(page, c.row, c.column));
            return o;
        }
        // A graphics mode's cell read back as the character whose glyph
        // it shows (any colour on black), 0 for none.
        const int height = char_height();
        r.set_ax(0);
        for (int ch = 0; ch < 256; ch++) {
            uint8_t scratch[16];
            const uint8_t *gl = glyph((uint8_t)ch, height, scratch);
            bool same = true;
            for (int line = 0; line < height && same; line++) {
                uint8_t bits = 0;
                for (int dot = 0; dot < 8; dot++)
                    if (read_pixel(c.column * 8 + dot, c.row * height + line)) bits |= (uint8_t)(0x80 >> dot);
                same = bits == gl[line];
            }
            if (same) {
                r.set_al((uint8_t)ch);
                break;
            }
        }
        return o;
    }
    case 0x09:
    case 0x0A: {   // AL CX times from the cursor on (it stays), with attribute BL (0x09)
        const Cursor c = cursor(page);
        int row = c.row, column = c.column;
        for (unsigned n = 0; n < r.cx(); n++) {
            if (row >= g.rows) break;
            if (graphics()) draw_glyph(row, column, r.al(), r.bl());
            else write_cell(page, row, column, r.al(), r.ah() == 0x09 ? r.bl() : -1);
            if (++column >= g.columns) {
                column = 0;
                row++;
            }
        }
        return o;
    }
    case 0x0E:
        teletype_to(graphics() ? 0 : g.page, r.al(), r.bl(), -1);
        return o;
    case 0x13: {   // CX characters at ES:BP to row DH, column DL of page BH
        const uint8_t *s = r.es_bp();
        const bool attributes = r.al() & 0x02;
        const size_t bytes = (size_t)r.cx() * (attributes ? 2 : 1);
        if (!s && bytes) return not_served("ES:BP outside the emulated memory");
        if (bytes && !mapped(s, bytes, Access::Read)) return not_served("ES:BP names memory that is not mapped");
        const Cursor kept = cursor(page);
        set_cursor(page, {r.dh(), r.dl()});
        for (size_t i = 0; i < r.cx(); i++) {
            const uint8_t ch = s[attributes ? 2 * i : i];
            const uint8_t attribute = attributes ? s[2 * i + 1] : r.bl();
            const bool control = ch == '\a' || ch == '\b' || ch == '\r' || ch == '\n';
            teletype_to(page, ch, attribute, control ? -1 : attribute);
        }
        if (!(r.al() & 0x01)) set_cursor(page, kept);
        return o;
    }
    default:
        return not_served();
    }
}

}  // namespace vga
