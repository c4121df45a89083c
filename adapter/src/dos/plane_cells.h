// A plane's bytes taken out of the planes' cells and put back: what a run
// of stores left to land natively in the window (video_hooks.cpp) needs
// at its opening and its landing. A cell is the four planes' bytes of one
// offset, plane p in bits 8p..8p+7 (VideoPlanes' layout).
#ifndef VGA_DOS_PLANE_CELLS_H
#define VGA_DOS_PLANE_CELLS_H

#include <cstdint>

namespace vga {

// Plane p's bytes of n cells, into dst.
void plane_out(const uint8_t *cells, unsigned p, uint8_t *dst, uint32_t n);
// src's n bytes into the planes `mask` enables of n cells; the other
// planes' bytes kept.
void planes_in(uint8_t *cells, uint8_t mask, const uint8_t *src, uint32_t n);

}  // namespace vga

#endif
