// VGALIB: drawing into mode 0x13 screens and controlling the display.
//
// Contract
//   A screen is 64000 bytes: 200 rows of 320 one-byte pixels (palette
//   indices), pixel (X, Y) at byte Y*320 + X, passed as a pointer to its first
//   byte: `Where` is drawn into, `Source` is copied from. The caller owns and
//   allocates every screen; nothing here allocates, frees or keeps a pointer.
//
//   Nothing clips but PutSpriteClipMask. The caller keeps every pixel any
//   other operation touches on the screen (0 <= X <= 319, 0 <= Y <= 199) and
//   gives lengths of at least 0; Box needs X <= X1 and Y <= Y1, Circle a
//   radius of 0..180 (its 16-bit sums overflow beyond).
//   Coordinates and lengths are 16-bit signed, colours unsigned bytes; the
//   byte offset of a pixel is formed in 16-bit unsigned arithmetic with
//   shifts and adds.
//
//   A sprite is a width byte, a height byte, then width*height pixel bytes
//   row after row. In the masked puts colour 0 is transparent.
//   PutSpriteClipMask draws the part of the sprite that lies on the screen
//   for any X in -32767..32767-width and Y in -32767..32767-height (its clip
//   sums are 16-bit), and always returns 0.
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
//   Box: two LineV and two LineH. FillBox: one block fill per row.
//   Circle: 8*Radio + 4 PutPixel calls.
//   GetSprite/PutSprite: one block move per row. PutSpriteMul4: one block
//   move of whole four-byte units per row. PutSpriteMask/PutSpriteClipMask:
//   one test per pixel drawn.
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

// Right edge in full, then the left edge, top and bottom one pixel short, so
// that X = X1 or Y = Y1 still gives a one-pixel-wide outline.
inline void Box(int16_t X, int16_t Y, int16_t X1, int16_t Y1, uint8_t Color, uint8_t *Where) {
    LineV(X1, Y, (int16_t)(Y1 - Y + 1), Color, Where);
    LineV(X, Y, (int16_t)(Y1 - Y), Color, Where);
    LineH(X, Y, (int16_t)(X1 - X), Color, Where);
    LineH(X, Y1, (int16_t)(X1 - X), Color, Where);
}

inline void FillBox(int16_t X, int16_t Y, int16_t Ancho, int16_t Alto, uint8_t Color, uint8_t *Where) {
    if (Ancho <= 0) return;
    uint8_t *row = Where + PixelOffset(X, Y);
    for (int16_t j = 0; j < Alto; j++, row += 320) memset(row, Color, (size_t)Ancho);
}

// Walks the lower right quarter from (0, Radio) to (Radio, 0), stepping right
// while the point is on or inside the circle and up otherwise, and mirrors
// each point into all four quarters: 8*Radio pixels, the four axis points
// plotted twice. The sums stay 16-bit, which holds up to Radio 180.
inline void Circle(int16_t X, int16_t Y, int16_t Radio, uint8_t Color, uint8_t *Where) {
    if (Radio == 0) {
        PutPixel(X, Y, Color, Where);
        return;
    }
    const int16_t limit = (int16_t)(Radio * Radio + 1);
    int16_t xl = 0, yl = Radio;
    while (yl != 0) {
        PutPixel((int16_t)(X + xl), (int16_t)(Y + yl), Color, Where);
        PutPixel((int16_t)(X - xl), (int16_t)(Y + yl), Color, Where);
        PutPixel((int16_t)(X + xl), (int16_t)(Y - yl), Color, Where);
        PutPixel((int16_t)(X - xl), (int16_t)(Y - yl), Color, Where);
        if ((int16_t)(xl * xl + yl * yl) < limit)
            xl++;
        else
            yl--;
    }
    PutPixel((int16_t)(X + xl), Y, Color, Where);
    PutPixel((int16_t)(X - xl), Y, Color, Where);
    PutPixel((int16_t)(X + xl), Y, Color, Where);
    PutPixel((int16_t)(X - xl), Y, Color, Where);
}

// ---------------------------------------------------------------- sprites

inline uint8_t SpriteWidth(const uint8_t *Sprite) { return Sprite[0]; }
inline uint8_t SpriteHeight(const uint8_t *Sprite) { return Sprite[1]; }
inline const uint8_t *SpritePixels(const uint8_t *Sprite) { return Sprite + 2; }

// The size bytes keep the low bytes of Ancho and Alto; a size of 0 or less
// copies no pixels.
inline void GetSprite(int16_t X, int16_t Y, int16_t Ancho, int16_t Alto, const uint8_t *Source,
                      uint8_t *Sprite) {
    Sprite[0] = (uint8_t)Ancho;
    Sprite[1] = (uint8_t)Alto;
    if (Ancho <= 0) return;
    uint8_t *pixels = Sprite + 2;
    const uint8_t *row = Source + PixelOffset(X, Y);
    for (int16_t j = 0; j < Alto; j++, row += 320, pixels += Ancho) memcpy(pixels, row, (size_t)Ancho);
}

inline void PutSprite(int16_t X, int16_t Y, const uint8_t *Sprite, uint8_t *Where) {
    const uint8_t w = SpriteWidth(Sprite), h = SpriteHeight(Sprite);
    const uint8_t *pixels = SpritePixels(Sprite);
    uint8_t *row = Where + PixelOffset(X, Y);
    for (int j = 0; j < h; j++, row += 320, pixels += w) memcpy(row, pixels, w);
}

// Moves whole four-byte units only: the low two bits of the width are
// dropped, and the pixel area is read straight on, 4*(w div 4) bytes per
// row. For widths that are not a multiple of 4 the rows below the first are
// therefore taken from shifted positions; below 4 pixels nothing is drawn.
inline void PutSpriteMul4(int16_t X, int16_t Y, const uint8_t *Sprite, uint8_t *Where) {
    const size_t unit_bytes = (size_t)(SpriteWidth(Sprite) >> 2) << 2;
    const uint8_t h = SpriteHeight(Sprite);
    const uint8_t *pixels = SpritePixels(Sprite);
    uint8_t *row = Where + PixelOffset(X, Y);
    for (int j = 0; j < h; j++, row += 320, pixels += unit_bytes) memcpy(row, pixels, unit_bytes);
}

// Copies `count` sprite bytes onto a screen row, leaving it alone where the
// sprite holds colour 0.
inline void MaskRow(uint8_t *row, const uint8_t *pixels, int count) {
    for (int i = 0; i < count; i++)
        if (pixels[i] != 0) row[i] = pixels[i];
}

inline void PutSpriteMask(int16_t X, int16_t Y, const uint8_t *Sprite, uint8_t *Where) {
    const uint8_t w = SpriteWidth(Sprite), h = SpriteHeight(Sprite);
    const uint8_t *pixels = SpritePixels(Sprite);
    uint8_t *row = Where + PixelOffset(X, Y);
    for (int j = 0; j < h; j++, row += 320, pixels += w) MaskRow(row, pixels, w);
}

// Draws the sprite's intersection with the screen: the pixel at (X+i, Y+j)
// is always sprite pixel (i, j). The four clip amounts are the sprite's
// columns off the left edge, rows off the top, columns off the right edge
// and rows off the bottom, worked out in that order; the first one that
// covers the whole sprite ends the call. All sums are 16-bit, which holds
// for X in -32767..32767-width and Y in -32767..32767-height. Returns 0.
inline uint8_t PutSpriteClipMask(int16_t X, int16_t Y, const uint8_t *Sprite, uint8_t *Where) {
    const int16_t w = SpriteWidth(Sprite), h = SpriteHeight(Sprite);
    int16_t ClipX = 0, ClipY = 0, ClipX1 = 0, ClipY1 = 0;
    if (X < 0) {
        ClipX = (int16_t)-X;
        if (ClipX >= w) return 0;
    }
    if (Y < 0) {
        ClipY = (int16_t)-Y;
        if (ClipY >= h) return 0;
    }
    if ((int16_t)(X + w) > 320) {
        ClipX1 = (int16_t)(X + w - 320);
        if (ClipX1 >= w) return 0;
    }
    if ((int16_t)(Y + h) > 200) {
        ClipY1 = (int16_t)(Y + h - 200);
        if (ClipY1 >= h) return 0;
    }
    const int16_t rows = (int16_t)(h - ClipY - ClipY1);
    const int16_t columns = (int16_t)(w - ClipX - ClipX1);
    if (rows <= 0 || columns <= 0) return 0;

    const uint8_t *pixels = SpritePixels(Sprite) + ClipY * w + ClipX;
    uint8_t *row = Where + PixelOffset((int16_t)(X + ClipX), (int16_t)(Y + ClipY));
    for (int16_t j = 0; j < rows; j++, row += 320, pixels += w) MaskRow(row, pixels, columns);
    return 0;
}

// ---------------------------------------------------------------- image file loaders

#endif
