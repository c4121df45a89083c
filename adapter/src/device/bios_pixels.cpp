// AH=0x0C writes pixel (CX, DX) in colour AL, AH=0x0D reads it into AL, in
// the graphics modes; a pixel off the screen is left alone. In the
// 16-colour modes AL bit 7 set XORs the colour in, as the BIOS's write with
// the XOR function does; the graphics controller's registers are left as
// the program set them (the BIOS puts back what it changes).
#include "device/bios.h"

namespace vga {

namespace {

struct PlanarSize {
    uint16_t width, height;
};

PlanarSize planar_size(uint8_t mode) {
    switch (mode) {
    case 0x0D: return {320, 200};
    case 0x0E: return {640, 200};
    case 0x10: return {640, 350};
    default: return {640, 480};
    }
}

}  // namespace

BiosOutcome VideoBios::pixel(CpuRegs &r) {
    if (!graphics()) return not_served("in text mode");
    if (planar_mode(mode_)) return planar_pixel(r);
    BiosOutcome o;
    if (r.cx() >= 320 || r.dx() >= 200) return o;
    uint8_t &p = memory_[r.dx() * 320 + r.cx()];
    if (r.ah() == 0x0C) p = r.al();
    else r.set_al(p);
    return o;
}

BiosOutcome VideoBios::planar_pixel(CpuRegs &r) {
    if (!vga_) return not_served("no planes");
    BiosOutcome o;
    const PlanarSize size = planar_size(mode_);
    if (r.cx() >= size.width || r.dx() >= size.height) return o;
    const uint16_t offset = (uint16_t)(r.dx() * (size.width / 8) + r.cx() / 8);
    const unsigned bit = 7u - (r.cx() & 7u);
    VideoPlanes &planes = vga_->planes;
    uint32_t cell = planes.cell(offset);
    if (r.ah() == 0x0D) {
        uint8_t colour = 0;
        for (unsigned p = 0; p < 4; p++) colour |= (uint8_t)(((cell >> (8 * p + bit)) & 1) << p);
        r.set_al(colour);
        return o;
    }
    for (unsigned p = 0; p < 4; p++) {
        const uint32_t mask = 1u << (8 * p + bit);
        const bool on = (r.al() >> p) & 1;
        if (r.al() & 0x80) {
            if (on) cell ^= mask;
        } else {
            cell = on ? cell | mask : cell & ~mask;
        }
    }
    planes.set_cell(offset, cell);
    return o;
}

}  // namespace vga
