#include "device/bios.h"

#include "device/bios_data_area.h"

#include <cstring>

#include "device/rom_font.h"
#include "os/mapped_memory.h"
#include "device/little_endian.h"

namespace vga {

namespace {

bool emulated(uint8_t mode) { return mode == 0x13 || planar_mode(mode) || text_mode(mode) || cga_mode(mode); }

uint8_t columns(uint8_t mode) {
    return (mode == 0x00 || mode == 0x01 || mode == 0x04 || mode == 0x05 || mode == 0x0D || mode == 0x13) ? 40 : 80;
}

}  // namespace

BiosOutcome VideoBios::serve(CpuRegs &r) {
    BiosOutcome o;
    switch (r.ah()) {
    case 0x00:
        if (!emulated(r.al() & 0x7F)) return not_served("a mode this adapter does not have");
        o.mode_switched = set_mode(r.al());
        return o;
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0E:
    case 0x13:
        return text_service(r);
    case 0x0B:
        return cga_palette(r);
    case 0x0C:
    case 0x0D:
        return pixel(r);
    case 0x0F:
        r.set_al((uint8_t)(mode_ | (kept_memory_ ? 0x80 : 0)));
        r.set_ah(columns(mode_));
        r.set_bh(0);
        return o;
    case 0x10:
        return palette(r);
    case 0x11:
        return font_service(r);
    case 0x12:
        return configuration(r);
    case 0x1A:
        if (r.al() != 0x00) return not_served();
        r.set_al(0x1A);   // function supported
        r.set_bl(0x08);   // VGA with analogue colour display, active
        r.set_bh(0x00);   // no second display
        return o;
    default:
        return not_served();
    }
}

// AH=0x10: the overscan register and the DAC. A block is the table of red,
// green, blue triples at ES:DX, going through the DAC's own index as the
// BIOS does, so a block past entry 255 wraps to 0.
BiosOutcome VideoBios::palette(CpuRegs &r) {
    BiosOutcome o;
    switch (r.al()) {
    case 0x01:
        border_ = r.bh();
        if (vga_) vga_->attribute.set(AttributeController::kOverscan, r.bh());
        return o;
    case 0x00:
    case 0x02:
    case 0x03:
    case 0x07:
    case 0x08:
    case 0x09:
        return attribute_palette(r);
    case 0x10:   // set one entry: BX index, DH red, CH green, CL blue
        dac_.set_write_index(r.bl());
        dac_.write_data(r.dh());
        dac_.write_data(r.ch());
        dac_.write_data(r.cl());
        return o;
    case 0x15:   // read one entry into DH, CH, CL
        dac_.set_read_index(r.bl());
        r.set_dh(dac_.read_data());
        r.set_ch(dac_.read_data());
        r.set_cl(dac_.read_data());
        return o;
    case 0x12:   // set CX entries from BX on, from ES:DX
    case 0x17: { // read them into ES:DX
        uint8_t *table = r.es_dx();
        if (!table) return not_served("ES:DX outside the emulated memory");
        const size_t bytes = (size_t)r.cx() * 3;
        // A far pointer is a host address: ES=B800 (the text screen on a
        // PC) names nothing here, and the table is read or written only
        // where the process has it.
        if (!mapped(table, bytes, r.al() == 0x12 ? Access::Read : Access::Write))
            return not_served("ES:DX names memory that is not mapped");
        if (r.al() == 0x12) {
            dac_.set_write_index(r.bl());
            for (size_t i = 0; i < bytes; i++) dac_.write_data(table[i]);
        } else {
            dac_.set_read_index(r.bl());
            for (size_t i = 0; i < bytes; i++) table[i] = dac_.read_data();
        }
        return o;
    }
    default:
        return not_served();
    }
}

// AH=0x12, the video configuration: BL=0x10 what the adapter has (colour,
// 256 KiB, the switches the data area keeps); BL=0x30 the text modes'
// vertical resolution from the next mode set on (AL 0: 200 lines, 1: 350,
// 2: 400), kept in the data area's bits 7 and 4 at 0040:0089 (10, 00, 01)
// as the BIOS keeps it, and answered AL=0x12.
BiosOutcome VideoBios::configuration(CpuRegs &r) {
    BiosOutcome o;
    uint8_t *d = data_area();
    switch (r.bl()) {
    case 0x10:
        r.set_bh(0x00);
        r.set_bl(0x03);
        r.set_ch(0x00);
        r.set_cl(d ? (uint8_t)(d[0x88] & 0x0F) : 0x09);
        return o;
    case 0x30: {
        static constexpr int kLines[] = {200, 350, 400};
        if (r.al() > 2) return not_served("no such vertical resolution");
        text_lines_ = kLines[r.al()];
        if (d) d[0x89] = (uint8_t)((d[0x89] & 0x6F) | (r.al() == 0 ? 0x80 : r.al() == 2 ? 0x10 : 0x00));
        r.set_al(0x12);
        return o;
    }
    default:
        return not_served();
    }
}

// A text mode's registers at the vertical resolution chosen, its colours
// and its font in plane 2 (8x8 at 200 lines, 8x14 at 350, 8x16 at 400,
// with the 9-dot forms where the cells are 9 dots wide), and (unless
// `keep`) its pages blank: spaces in light grey on black.
void VideoBios::load_text_mode(uint8_t mode, bool keep) {
    dac_.load_default();
    uint8_t colours[64][3];
    ega_colours(mode, colours, text_lines_);
    dac_.set_write_index(0);
    for (const auto &c : colours)
        for (uint8_t v : c) dac_.write_data(v);
    if (!vga_) return;
    vga_->load(*mode_registers(mode, text_lines_));
    VideoPlanes &planes = vga_->planes;
    if (!keep) {
        planes.clear();
        for (uint32_t o = 0; o < 0x8000; o += 2) planes.set_cell((uint16_t)o, 0x0720);
    }
    const int height = vga_->crtc.lines_per_row();
    load_font(rom_font(height), height, 0, 0, 256);
    load_alternates(height, 0);
    graphics_font_ = nullptr;
    registers_loaded_ = true;
}

// DOS leaves the PC in mode 3, which this adapter's registers are not in
// until a mode is set: a program that draws on that screen without setting
// it gets mode 3's registers and font then, and what it drew stays.
void VideoBios::power_on_text() {
    if (registers_loaded_ || !vga_ || mode_ != 0x03) return;
    uint8_t *text = pc_ ? pc_ + 0xB8000 : nullptr;
    uint8_t kept[0x8000];
    if (text) std::memcpy(kept, text, sizeof kept);
    load_text_mode(0x03, true);
    if (text) std::memcpy(text, kept, sizeof kept);
}

// Bit 7 of the mode number asks to keep video memory. Of the modes a VGA
// knows, this adapter emulates 0x13, the 16-colour 0x0D, 0x0E, 0x10 and 0x12,
// the CGA's 0x04, 0x05 and 0x06, and the text modes 0x00-0x03 and 0x07 at
// the vertical resolution AH=0x12 BL=0x30 chose; a number it does not emulate is
// ignored and the mode stays, as the BIOS does with numbers outside its
// table. Like a VGA BIOS, the mode set opens the pel mask again (0xFF), so
// a program that narrowed it does not leave the next one a picture in a few
// colours.
bool VideoBios::set_mode(uint8_t al) {
    const uint8_t mode = al & 0x7F;
    const bool keep = (al & 0x80) != 0;
    if (!emulated(mode)) return false;
    if (text_mode(mode)) load_text_mode(mode, keep);
    if (mode == 0x13 || planar_mode(mode) || cga_mode(mode)) {
        registers_loaded_ = true;
        // The registers first: a program that left chain-4 off gets its
        // planes back in the segment, where a kept picture is shown from.
        if (vga_) vga_->load(*mode_registers(mode));
        if (!keep) {
            if (mode == 0x13) std::memset(memory_, 0, 65536);
            if (vga_) vga_->planes.clear();
        }
        dac_.load_default();
        if (planar_mode(mode) || cga_mode(mode)) {
            uint8_t colours[64][3];
            ega_colours(mode, colours);
            dac_.set_write_index(0);
            for (const auto &c : colours)
                for (uint8_t v : c) dac_.write_data(v);
        }
    }
    dac_.set_mask(0xFF);
    mode_ = mode;
    kept_memory_ = keep;
    border_ = 0;
    if (vga_) vga_->attribute.set(AttributeController::kOverscan, 0);
    cursor_row_ = cursor_column_ = 0;
    if (pc_) note_video_state(pc_, mode, 0, 0);
    if (uint8_t *d = data_area()) {
        // A text mode's rows and cell as its vertical resolution made them.
        if (text_mode(mode) && vga_) {
            const int height = vga_->crtc.lines_per_row();
            put_word(d, bda::kCharHeight, (uint16_t)height);
            d[bda::kRows] = (uint8_t)(text_lines() / (height * (vga_->crtc.double_scan() ? 2 : 1)) - 1);
        }
        // The CGA's colour register as the mode set leaves it: palette 1
        // bright (0x04, 0x05), the foreground white (0x06).
        d[bda::kCgaPalette] = mode == 0x06 ? 0x3F : 0x30;
        d[bda::kCursorShape] = 0x07;
        d[bda::kCursorShape + 1] = 0x06;
        for (int p = 0; p < 8; p++) d[bda::kCursor + 2 * p] = d[bda::kCursor + 2 * p + 1] = 0;
    }
    show_cursor();
    return true;
}

}  // namespace vga
