// AH=0x10's functions for the attribute controller: AL=0x00 one palette
// register (BL) from BH, 0x02 all sixteen and the overscan from the 17 bytes
// at ES:DX, 0x03 bit 7 of an attribute as blink (BL=1) or bright background
// (BL=0), 0x07 one palette register into BH, 0x08 the overscan into BH,
// 0x09 the sixteen and the overscan into ES:DX.
#include "device/bios.h"

#include "os/mapped_memory.h"

namespace vga {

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
