// AH=0x10's functions for the attribute controller: AL=0x00 one palette
// register (BL) from BH, 0x02 all sixteen and the overscan from the 17 bytes
// at ES:DX, 0x03 bit 7 of an attribute as blink (BL=1) or bright background
// (BL=0), 0x07 one palette register into BH, 0x08 the overscan into BH,
// 0x09 the sixteen and the overscan into ES:DX. And AH=0x0B, the CGA's
// colour register as a VGA BIOS keeps it in the attribute controller.
#include "device/bios.h"

#include "device/bios_data_area.h"
#include "os/mapped_memory.h"

namespace vga {

namespace {

// The palette register value of CGA colour `c` (bits 0-2 the colour, bit 3
// the intensity) where the DAC holds the CGA's colours (the 200-line
// modes: intensity in bit 4), else the EGA's (the default text palette).
uint8_t colour_value(uint8_t c, bool cga_colours) {
    static constexpr uint8_t kEga[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                         0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    return cga_colours ? (uint8_t)((c & 0x07) | (c & 0x08) << 1) : kEga[c & 0x0F];
}

}  // namespace

// AH=0x0B. BH=0: BL the background and border colour (bits 0-3); in the
// 4-colour modes bit 4 also the intensity of colours 1-3; in text the
// border alone. BH=1: BL bit 0 the 4-colour modes' palette, 0 green, red
// and brown, 1 cyan, magenta and white. The value is the data area's CGA
// colour register too (bits 0-3 the colour, bit 4 intensity, bit 5 the
// palette), from which each call keeps what it does not change.
BiosOutcome VideoBios::cga_palette(CpuRegs &r) {
    if (r.bh() > 1) return not_served("BH is neither 0 nor 1");
    BiosOutcome o;
    uint8_t *d = data_area();
    uint8_t value = d ? d[bda::kCgaPalette] : 0x30;
    if (r.bh() == 0) value = (uint8_t)((value & 0x20) | (r.bl() & 0x1F));
    else value = (uint8_t)((value & 0x1F) | (r.bl() & 1) << 5);
    if (d) d[bda::kCgaPalette] = value;
    // The 200-line modes have the CGA's colours in the DAC; text at 200
    // lines is the double-scanned one.
    const bool cga_colours =
        text() ? vga_ && vga_->crtc.double_scan() : cga_mode(mode_) || mode_ == 0x0D || mode_ == 0x0E;
    const uint8_t background = colour_value(value & 0x0F, cga_colours);
    border_ = background;
    if (!vga_) return o;
    AttributeController &a = vga_->attribute;
    a.set(AttributeController::kOverscan, background);
    if (!graphics() || mode_ == 0x13) return o;
    if (r.bh() == 0) a.set(0, background);
    if (mode_ == 0x04 || mode_ == 0x05) {
        const uint8_t bright = value & 0x10, first = value & 0x20 ? 3 : 2;
        for (uint8_t i = 1; i <= 3; i++) a.set(i, (uint8_t)((first + 2 * (i - 1)) | bright));
    }
    return o;
}

BiosOutcome VideoBios::attribute_palette(CpuRegs &r) {
    if (!vga_) return not_served("no attribute controller");
    AttributeController &a = vga_->attribute;
    BiosOutcome o;
    switch (r.al()) {
    case 0x00:
        if (r.bl() > 0x14) return not_served("no such attribute register");
        a.set(r.bl(), r.bh());
        if (r.bl() == AttributeController::kOverscan) border_ = r.bh();
        return o;
    case 0x03: {
        if (r.bl() > 1) return not_served("BL is neither 0 nor 1");
        const uint8_t mode = a.mode_control();
        a.set(AttributeController::kModeControl, (uint8_t)(r.bl() ? mode | 0x08 : mode & ~0x08));
        return o;
    }
    case 0x07:
        if (r.bl() > 0x14) return not_served("no such attribute register");
        r.set_bh(a.reg(r.bl()));
        return o;
    case 0x08:
        r.set_bh(a.overscan());
        return o;
    default: {   // 0x02, 0x09
        uint8_t *table = r.es_dx();
        const bool set = r.al() == 0x02;
        if (!table || !mapped(table, 17, set ? Access::Read : Access::Write))
            return not_served("ES:DX names memory that is not mapped");
        for (uint8_t i = 0; i < 16; i++) {
            if (set) a.set(i, table[i]);
            else table[i] = a.palette(i);
        }
        if (set) {
            a.set(AttributeController::kOverscan, table[16]);
            border_ = table[16];
        } else {
            table[16] = a.overscan();
        }
        return o;
    }
    }
}

}  // namespace vga
