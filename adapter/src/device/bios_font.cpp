// The video BIOS's character generator, AH=0x11: fonts loaded into plane 2
// for the text modes, from the ROM (8x14, 8x8, 8x16: AL=0x01, 0x02, 0x04)
// or from the program's table at ES:BP (AL=0x00: CX characters from DX on,
// BH bytes each, into map BL); the same at 0x10-0x14 with the screen's rows
// made the font's (80x50 with the 8x8 font, 80x28 with 8x14); the maps
// attribute bit 3 picks between (AL=0x03, the sequencer's SR03, for 512
// characters); the graphics modes' characters (AL=0x21 a table of the
// program's, 0x22-0x24 the ROM's); and where each font is (AL=0x30).
#include "device/bios.h"

#include <algorithm>

#include "device/bios_data_area.h"
#include "device/rom_font.h"
#include "os/mapped_memory.h"
#include "device/little_endian.h"

namespace vga {

// The ROM's font of `height` lines (14: the 8x16's without its first and
// last line, as laid out in the ROM).
const uint8_t *VideoBios::rom_font(int height) const {
    if (height == 8) return kRomFont8x8;
    if (height == 14 && pc_) return pc_ + kRomFont8x14Linear;
    return kRomFont8x16;
}

// On a VGA the 9-dot cells' font is the 8-dot one with the characters of
// the alternate table redrawn, the table at the ROM's place for the
// height (AX=0x1130 BH=5 and 7 point there).
void VideoBios::load_alternates(int height, int map) {
    if (!vga_ || !pc_ || vga_->sequencer.eight_dot_characters() || (height != 14 && height != 16)) return;
    const uint32_t at = height == 14 ? kRomAlternates9x14Linear : kRomAlternates9x16Linear;
    const uint8_t *p = pc_ + at;
    for (int n = 0; n < 256 && *p; n++, p += 1 + height) load_font(p + 1, height, map, *p, 1);
}

void VideoBios::load_font(const uint8_t *font, int height, int map, int first, int count) {
    if (!vga_) return;
    VideoPlanes &planes = vga_->planes;
    const uint32_t base = (uint32_t)(((map & 3) * 2 + (map >> 2 & 1)) * 0x2000);
    for (int i = 0; i < count && first + i < 256; i++) {
        const uint32_t c = (uint32_t)(first + i);
        for (uint32_t line = 0; line < 32; line++) {
            const uint16_t o = (uint16_t)(base + c * 32 + line);
            const uint8_t byte = (int)line < height ? font[(size_t)i * (size_t)height + line] : 0;
            planes.set_cell(o, (planes.cell(o) & ~0x00FF0000u) | (uint32_t)byte << 16);
        }
    }
}

int VideoBios::text_lines() const {
    if (!vga_) return 400;
    switch (vga_->misc.value() & 0xC0) {
    case 0x80: return 350;
    case 0xC0: return 480;
    default: return 400;
    }
}

// The text screen's rows made the font's: as many rows of `height` lines
// as the mode's 400, 350 or 200 lines hold (43 of 8 in 350), the display
// ending after the last whole row as the BIOS sets it, the cursor on the
// cell's last two lines, the data area told.
void VideoBios::text_rows_for(int height) {
    if (!vga_ || graphics() || height < 1 || height > 32) return;
    Crtc &c = vga_->crtc;
    const int lines = text_lines();
    c.write(Crtc::kMaxScanLine, (uint8_t)((c.reg(Crtc::kMaxScanLine) & 0xE0) | (height - 1)));
    c.write(0x0A, (uint8_t)((c.reg(0x0A) & 0xE0) | std::max(0, height - 2)));
    c.write(0x0B, (uint8_t)((c.reg(0x0B) & 0xE0) | (height - 1)));
    c.write(Crtc::kUnderline, (uint8_t)((c.reg(Crtc::kUnderline) & 0xE0) | (height - 1)));
    const int rows = std::max(1, lines / (height * (c.double_scan() ? 2 : 1)));
    const int end = rows * height * (c.double_scan() ? 2 : 1) - 1;
    c.write(0x12, (uint8_t)end);
    c.write(Crtc::kOverflow, (uint8_t)((c.reg(Crtc::kOverflow) & ~0x42) | (end >> 7 & 0x02) | (end >> 3 & 0x40)));
    if (uint8_t *d = data_area()) {
        const int columns = d[bda::kColumns] | d[bda::kColumns + 1] << 8;
        d[bda::kRows] = (uint8_t)(rows - 1);
        put_word(d, bda::kCharHeight, (uint16_t)height);
        put_word(d, bda::kPageSize, (uint16_t)(rows * columns * 2));
    }
}

BiosOutcome VideoBios::font_service(CpuRegs &r) {
    BiosOutcome o;
    const uint8_t al = r.al();
    // A font loaded changes what the text screen shows: drawing on it.
    o.drew_text = text() && al <= 0x14;
    const int map = r.bl() & 7;
    switch (al) {
    case 0x00:
    case 0x10: {
        const int height = r.bh() ? r.bh() : 16;
        const size_t bytes = (size_t)r.cx() * (size_t)height;
        const uint8_t *table = r.es_bp();
        if (bytes && (!table || !mapped(table, bytes, Access::Read))) return not_served("ES:BP names memory that is not mapped");
        if (bytes) load_font(table, height, map, r.dx() & 0xFF, r.cx());
        if (al == 0x10) text_rows_for(height);
        return o;
    }
    case 0x01:
    case 0x02:
    case 0x04:
    case 0x11:
    case 0x12:
    case 0x14: {
        const int height = (al & 0x0F) == 0x01 ? 14 : (al & 0x0F) == 0x02 ? 8 : 16;
        load_font(rom_font(height), height, map, 0, 256);
        load_alternates(height, map);
        if (al & 0x10) text_rows_for(height);
        return o;
    }
    case 0x03:   // the character maps of attribute bit 3 set and clear
        if (vga_) vga_->sequencer.write(0x03, r.bl());
        return o;
    case 0x20:
    case 0x21: {   // a table of the program's: int 0x1F's (the upper 128 of 8x8), int 0x43's
        const uint16_t vector = al == 0x20 ? 0x1F : 0x43;
        if (uint8_t *m = pc_) {
            put_word(m, (uint16_t)(vector * 4), (uint16_t)r.ebp);
            put_word(m, (uint16_t)(vector * 4 + 2), r.es_out ? r.es_out : (uint16_t)(r.es_base >> 16));
        }
        if (al == 0x21) {
            const int height = std::clamp<int>(r.cx(), 1, 16);
            const uint8_t *table = r.es_bp();
            if (!table || !mapped(table, (size_t)256 * (size_t)height, Access::Read))
                return not_served("ES:BP names memory that is not mapped");
            graphics_font_ = table;
            graphics_font_height_ = height;
        }
        return o;
    }
    case 0x22:
    case 0x23:
    case 0x24: {
        const int height = al == 0x22 ? 14 : al == 0x23 ? 8 : 16;
        graphics_font_ = height == 8 ? nullptr : rom_font(height);
        graphics_font_height_ = height;
        if (uint8_t *m = pc_) {
            const uint32_t at = height == 8 ? kRomFontLinear : height == 14 ? kRomFont8x14Linear : kRomFont8x16Linear;
            put_word(m, 0x43 * 4, (uint16_t)(at - 0xF0000));
            put_word(m, 0x43 * 4 + 2, kRomSegment);
        }
        return o;
    }
    case 0x30:
        return font_information(r);
    default:
        return not_served();
    }
}

// AX=0x1130: where a font is, as ES:BP, with CX the character height and
// DL the rows less one of the screen now. BH: 0 int 0x1F's table, 1 int
// 0x43's, 2 the ROM's 8x14, 3 the 8x8's first 128 characters (F000:FA6E),
// 4 its last 128, 6 the 8x16; 5 and 7 the 9-dot alternates of the 8x14
// and the 8x16 (docs/fonts.md: ours are empty lists).
BiosOutcome VideoBios::font_information(CpuRegs &r) {
    uint16_t segment = kRomSegment, offset = 0;
    auto vector = [&](uint16_t v) {
        if (!pc_) return;
        offset = (uint16_t)(pc_[v * 4] | pc_[v * 4 + 1] << 8);
        segment = (uint16_t)(pc_[v * 4 + 2] | pc_[v * 4 + 3] << 8);
    };
    switch (r.bh()) {
    case 0x00: vector(0x1F); break;
    case 0x01: vector(0x43); break;
    case 0x02: offset = (uint16_t)(kRomFont8x14Linear - 0xF0000); break;
    case 0x03: offset = kRomFontOffset; break;
    case 0x04: offset = (uint16_t)(kRomFont8x8UpperLinear - 0xF0000); break;
    case 0x05: offset = (uint16_t)(kRomAlternates9x14Linear - 0xF0000); break;
    case 0x07: offset = (uint16_t)(kRomAlternates9x16Linear - 0xF0000); break;
    case 0x06: offset = (uint16_t)(kRomFont8x16Linear - 0xF0000); break;
    default: return not_served("no such font");
    }
    r.es_out = segment;
    r.es_base = (uintptr_t)segment << 16;
    r.set_bp(offset);
    const uint8_t *d = data_area();
    r.set_cx(d ? (uint16_t)(d[bda::kCharHeight] | d[bda::kCharHeight + 1] << 8) : (uint16_t)char_height());
    r.set_dl(d ? d[bda::kRows] : 24);
    return BiosOutcome{};
}

}  // namespace vga
