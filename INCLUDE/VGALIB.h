// VGALIB: drawing into mode 0x13 screens and controlling the display.
//
// Contract
//   A screen is 64000 bytes: 200 rows of 320 one-byte pixels (palette
//   indices), pixel (X, Y) at byte Y*320 + X, passed as a pointer to its first
//   byte: `Where` is drawn into, `Source` is copied from. The caller owns and
//   allocates every screen; nothing here allocates, frees or keeps a pointer.
//
//   Nothing clips. The caller keeps every pixel an operation touches on the
//   screen (0 <= X <= 319, 0 <= Y <= 199) and gives lengths of at least 0.
//   Coordinates and lengths are 16-bit signed, colours unsigned bytes; the
//   byte offset of a pixel is formed in 16-bit unsigned arithmetic with
//   shifts and adds.
//
//   `Video` is the visible screen (the adapter's video memory at A000:0000);
//   `vaddr1` is a slot for the caller's off-screen screen, null at start.
//
//   The hardware is reached only through the adapter interface: video memory,
//   the video BIOS (INT 0x10) and port 0x3DA.
//
// Cost
//   PutPixel/GetPixel: one address, one byte. LineH: one block fill.
//   LineV: one byte per row. Line: one PutPixel per pixel.
//   Cls/Flip/FlipTo: one 64000-byte block fill or move.
//   WRetrace: busy-waits on port 0x3DA until the next retrace begins.
#ifndef VGALIB_H
#define VGALIB_H

#include <stdint.h>
#include <string.h>

#include <vga/adapter.h>

// ---------------------------------------------------------------- screens

inline uint8_t *const Video = vga_memory();
inline uint8_t *vaddr1 = nullptr;

// Y*320 + X as Y*256 + Y*64 + X, wrapping in 16 bits like a segment offset.
inline uint16_t PixelOffset(int16_t X, int16_t Y) {
    const uint16_t y = (uint16_t)Y;
    return (uint16_t)((uint16_t)(y << 8) + (uint16_t)(y << 6) + (uint16_t)X);
}

inline void PutPixel(int16_t X, int16_t Y, uint8_t Color, uint8_t *Where) {
    Where[PixelOffset(X, Y)] = Color;
}

inline uint8_t GetPixel(int16_t X, int16_t Y, const uint8_t *Where) {
    return Where[PixelOffset(X, Y)];
}

inline void LineH(int16_t X, int16_t Y, int16_t Ancho, uint8_t Color, uint8_t *Where) {
    if (Ancho > 0) memset(Where + PixelOffset(X, Y), Color, (size_t)Ancho);
}

inline void LineV(int16_t X, int16_t Y, int16_t Alto, uint8_t Color, uint8_t *Where) {
    uint8_t *p = Where + PixelOffset(X, Y);
    for (int16_t i = 0; i < Alto; i++, p += 320) *p = Color;
}

// ---------------------------------------------------------------- integers

inline int16_t Sgn(int16_t x) { return (int16_t)(x > 0 ? 1 : x < 0 ? -1 : 0); }

// 16-bit: Abs(-32768) stays -32768.
inline int16_t Abs(int16_t x) { return x < 0 ? (int16_t)(uint16_t)(0u - (uint16_t)x) : x; }

// Kept for old callers; it returns its argument unchanged.
inline int16_t ABS(int16_t x) { return x; }

// ---------------------------------------------------------------- lines

// Bresenham with a diagonal and a straight step. Traced from (x1, y1) to
// (x2, y2), never swapped, so A->B and B->A may set different pixels. A tie
// |u| = |v| is y-major, which makes every move diagonal.
inline void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t Color, uint8_t *Where) {
    const int16_t u = (int16_t)(x2 - x1);
    const int16_t v = (int16_t)(y2 - y1);
    const int16_t d1x = Sgn(u), d1y = Sgn(v);
    int16_t d2x, d2y, m, n;
    if (Abs(u) > Abs(v)) {
        d2x = Sgn(u); d2y = 0; m = Abs(u); n = Abs(v);
    } else {
        d2x = 0; d2y = Sgn(v); m = Abs(v); n = Abs(u);
    }
    int16_t s = (int16_t)(m >> 1);
    int16_t x = x1, y = y1;
    for (int16_t i = 0; i <= m; i++) {
        PutPixel(x, y, Color, Where);
        s = (int16_t)(s + n);
        if (s >= m) {
            s = (int16_t)(s - m);
            x = (int16_t)(x + d1x); y = (int16_t)(y + d1y);
        } else {
            x = (int16_t)(x + d2x); y = (int16_t)(y + d2y);
        }
    }
}

// ---------------------------------------------------------------- whole screens

inline void Cls(uint8_t *Where) { memset(Where, 0, 64000); }

// Always to the adapter's video memory itself, whatever `Video` holds.
inline void Flip(const uint8_t *Source) { memcpy(vga_memory(), Source, 64000); }

inline void FlipTo(const uint8_t *Source, uint8_t *Where) { memcpy(Where, Source, 64000); }

// ---------------------------------------------------------------- display control

inline void IniMode(uint8_t Mode) {
    VgaRegs r = {};
    r.ah = 0x00;
    r.al = Mode;
    vga_int10(&r);
}

inline uint8_t GetMode() {
    VgaRegs r = {};
    r.ah = 0x0F;
    vga_int10(&r);
    return r.al;
}

// 1 when the BIOS knows the read-display-combination request: a VGA.
inline uint8_t ThisVga() {
    VgaRegs r = {};
    r.ah = 0x1A;
    r.al = 0x00;
    vga_int10(&r);
    return r.al == 0x1A ? 1 : 0;
}

inline void SetBorder(uint8_t Color) {
    VgaRegs r = {};
    r.ah = 0x10;
    r.al = 0x01;
    r.bh = Color;
    vga_int10(&r);
}

// Returns at the leading edge of the next vertical retrace: first lets a
// retrace in progress end, then waits for the next one to begin.
inline void WRetrace() {
    while (vga_inb(0x3DA) & 0x08) {
    }
    while (!(vga_inb(0x3DA) & 0x08)) {
    }
}

// ---------------------------------------------------------------- boxes and circles

// ---------------------------------------------------------------- sprites

// ---------------------------------------------------------------- image file loaders

#endif
