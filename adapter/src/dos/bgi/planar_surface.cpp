#include "dos/bgi/planar_surface.h"

namespace vga {
namespace bgi {

namespace {

// The cell's bits under `bits` (a byte's mask, repeated in each plane)
// given colour c.
uint32_t with_colour(uint32_t cell, uint8_t bits, uint8_t c) {
    for (unsigned p = 0; p < 4; p++) {
        const uint32_t mask = (uint32_t)bits << (8 * p);
        cell = (c >> p) & 1 ? cell | mask : cell & ~mask;
    }
    return cell;
}

}  // namespace

uint8_t PlanarSurface::get(int x, int y) const {
    const uint32_t cell = planes_.cell(offset(x, y));
    const unsigned bit = 7u - (unsigned)(x & 7);
    uint8_t c = 0;
    for (unsigned p = 0; p < 4; p++) c |= (uint8_t)(((cell >> (8 * p + bit)) & 1) << p);
    return c;
}

void PlanarSurface::put(int x, int y, uint8_t colour) {
    const uint16_t at = offset(x, y);
    planes_.set_cell(at, with_colour(planes_.cell(at), (uint8_t)(0x80u >> (x & 7)), colour));
}

// A byte at a time: the run's partial bytes at either end by their masks.
void PlanarSurface::run(int x0, int x1, int y, uint8_t colour) {
    while (x0 <= x1) {
        const int first = x0 & 7, last = (x1 >> 3) == (x0 >> 3) ? (x1 & 7) : 7;
        const uint8_t bits = (uint8_t)((0xFFu >> first) & (0xFFu << (7 - last)));
        const uint16_t at = offset(x0, y);
        planes_.set_cell(at, with_colour(planes_.cell(at), bits, colour));
        x0 = (x0 & ~7) + 8;
    }
}

}  // namespace bgi
}  // namespace vga
