// AH=0x0C writes pixel (CX, DX) in colour AL, AH=0x0D reads it into AL, in
// the graphics modes; a pixel off the screen is left alone. AL bit 7 set
// XORs the colour in, as the BIOS's write does (but in 256 colours, where
// it is the colour's); the graphics controller's
// registers are left as the program set them (the BIOS puts back what it
// changes).
//
// Where a pixel is: in mode 0x13 a byte of the segment; in the 16-colour
// modes one bit of each plane; in the CGA's modes a bit pair (0x04, 0x05)
// or a bit (0x06) of a byte at B800, the even lines in its first 8 KiB and
// the odd ones in the next, the leftmost pixel in the high bits. Odd/even
// puts the CGA byte at address A in plane A & 1 at offset A & ~1 (0x04 and
// 0x05); 0x06 has plane 0 alone.
#include "device/bios.h"

namespace vga {

namespace {

struct CgaPlace {
    uint16_t offset;   // in the planes
    unsigned plane, shift, bits;
};

CgaPlace cga_place(uint8_t mode, int x, int y) {
    const uint32_t row = (uint32_t)(y & 1) * 0x2000 + (uint32_t)(y >> 1) * 80;
    if (mode == 0x06) return {(uint16_t)(row + (uint32_t)x / 8), 0, 7u - ((unsigned)x & 7u), 1};
    const uint32_t a = row + (uint32_t)x / 4;
    return {(uint16_t)(a & ~1u), a & 1u, 6u - 2u * ((unsigned)x & 3u), 3};
}

}  // namespace

VideoBios::GraphicsSize VideoBios::graphics_size(uint8_t mode) {
    switch (mode) {
    case 0x04:
    case 0x05:
    case 0x0D:
    case 0x13: return {320, 200};
    case 0x06:
    case 0x0E: return {640, 200};
    case 0x10: return {640, 350};
    default: return {640, 480};
    }
}

uint8_t VideoBios::read_pixel(int x, int y) const {
    if (mode_ == 0x13) return memory_[y * 320 + x];
    if (!vga_) return 0;
    if (cga_mode(mode_)) {
        const CgaPlace p = cga_place(mode_, x, y);
        return (uint8_t)((vga_->planes.plane_byte(p.plane, p.offset) >> p.shift) & p.bits);
    }
    const uint16_t offset = (uint16_t)(y * (graphics_size(mode_).width / 8) + x / 8);
    const unsigned bit = 7u - ((unsigned)x & 7u);
    const uint32_t cell = vga_->planes.cell(offset);
    uint8_t colour = 0;
    for (unsigned p = 0; p < 4; p++) colour |= (uint8_t)(((cell >> (8 * p + bit)) & 1) << p);
    return colour;
}

// Colour bit 7 XORs the colour in, in every graphics mode.
void VideoBios::write_pixel(int x, int y, uint8_t colour) {
    const bool xor_in = colour & 0x80;
    if (mode_ == 0x13) {
        uint8_t &p = memory_[y * 320 + x];
        p = xor_in ? (uint8_t)(p ^ (colour & 0x7F)) : colour;
        return;
    }
    if (!vga_) return;
    VideoPlanes &planes = vga_->planes;
    if (cga_mode(mode_)) {
        const CgaPlace p = cga_place(mode_, x, y);
        const uint32_t cell = planes.cell(p.offset);
        const uint32_t mask = (uint32_t)p.bits << (p.shift + 8 * p.plane);
        const uint32_t bits = (uint32_t)(colour & p.bits) << (p.shift + 8 * p.plane);
        planes.set_cell(p.offset, xor_in ? cell ^ bits : (cell & ~mask) | bits);
        return;
    }
    const uint16_t offset = (uint16_t)(y * (graphics_size(mode_).width / 8) + x / 8);
    const unsigned bit = 7u - ((unsigned)x & 7u);
    uint32_t cell = planes.cell(offset);
    for (unsigned p = 0; p < 4; p++) {
        const uint32_t mask = 1u << (8 * p + bit);
        const bool on = (colour >> p) & 1;
        if (xor_in) {
            if (on) cell ^= mask;
        } else {
            cell = on ? cell | mask : cell & ~mask;
        }
    }
    planes.set_cell(offset, cell);
}

BiosOutcome VideoBios::pixel(CpuRegs &r) {
    if (!graphics()) return not_served("in text mode");
    if (mode_ != 0x13 && !vga_) return not_served("no planes");
    BiosOutcome o;
    const GraphicsSize size = graphics_size(mode_);
    if (r.cx() >= size.width || r.dx() >= size.height) return o;
    // In 256 colours bit 7 is the colour's own.
    if (r.ah() == 0x0C && mode_ == 0x13) memory_[r.dx() * 320 + r.cx()] = r.al();
    else if (r.ah() == 0x0C) write_pixel(r.cx(), r.dx(), r.al());
    else r.set_al(read_pixel(r.cx(), r.dx()));
    return o;
}

}  // namespace vga
