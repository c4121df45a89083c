// VGALIB: drawing into mode 0x13 screens, controlling the display and loading
// pictures from files.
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
//   The loaders (GetPcx, GetSpritePcx, GetRaw) read a picture from any byte
//   position of a file. Each opens its file for binary reading and closes it
//   again within the call. Their only failure is a file that cannot be opened
//   (a directory counts as one): the result is then 0 and nothing is changed.
//   A file that ends early or holds nonsense still gives 1: a pixel byte that
//   cannot be read counts as 255, a block (header, palette, raw screen) that
//   cannot be read in full keeps the old bytes of its destination. GetPcx
//   writes at most 64000 bytes, or at most the size its five-parameter form
//   is given, whatever window the file claims.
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
//   GetPcx/GetSpritePcx: an open, a seek, a 128-byte and a 768-byte block
//   read, then one buffered single-byte read per encoded byte and one block
//   fill per run. GetRaw: an open, a seek and one 64000-byte block read.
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
    if (Ancho <= 0 || Alto <= 0) return;
    uint8_t *row = Where + PixelOffset(X, Y);
    // Full-width rows touch end to end: one fill covers them all.
    if (Ancho == 320) {
        memset(row, Color, (size_t)320 * (size_t)Alto);
        return;
    }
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

// Files are reached with the C library's byte streams; the directory test
// needs the POSIX file status.
#include <stdio.h>
#include <sys/stat.h>

// The 128-byte PCX file header as stored: little-endian, no padding. It is
// filled by decoding the stored bytes one field at a time, so it holds the
// same values on any host whatever its byte order.
#pragma pack(push, 1)
struct PcxHeader {
    uint8_t Manufact;
    uint8_t Version;
    uint8_t Encode;
    uint8_t BPP;
    int16_t xmin, ymin, xmax, ymax;
    int16_t Hres, Vres;
    uint8_t Palette16[48];
    uint8_t Reserved;
    uint8_t Color_planes;
    int16_t Bytes_per_line;
    int16_t Palette_type;
    uint8_t Filler[58];
};
#pragma pack(pop)
static_assert(sizeof(PcxHeader) == 128, "a PCX header is 128 bytes");

// The header of the last PCX file read (all zero before the first).
inline PcxHeader PcxHead = {};
// The running loader's file: null when its open failed, otherwise the handle
// it has closed since. Only its value may be looked at afterwards.
inline FILE *Fp = nullptr;

namespace vgalib_loaders {

inline int16_t Int16At(const uint8_t *b) { return (int16_t)(uint16_t)(b[0] | b[1] << 8); }

inline void PutInt16(uint8_t *b, int16_t v) {
    b[0] = (uint8_t)((uint16_t)v & 0xFF);
    b[1] = (uint8_t)((uint16_t)v >> 8);
}

inline PcxHeader HeaderFromBytes(const uint8_t *b) {
    PcxHeader h;
    h.Manufact = b[0]; h.Version = b[1]; h.Encode = b[2]; h.BPP = b[3];
    h.xmin = Int16At(b + 4); h.ymin = Int16At(b + 6);
    h.xmax = Int16At(b + 8); h.ymax = Int16At(b + 10);
    h.Hres = Int16At(b + 12); h.Vres = Int16At(b + 14);
    memcpy(h.Palette16, b + 16, 48);
    h.Reserved = b[64]; h.Color_planes = b[65];
    h.Bytes_per_line = Int16At(b + 66); h.Palette_type = Int16At(b + 68);
    memcpy(h.Filler, b + 70, 58);
    return h;
}

inline void HeaderToBytes(const PcxHeader &h, uint8_t *b) {
    b[0] = h.Manufact; b[1] = h.Version; b[2] = h.Encode; b[3] = h.BPP;
    PutInt16(b + 4, h.xmin); PutInt16(b + 6, h.ymin);
    PutInt16(b + 8, h.xmax); PutInt16(b + 10, h.ymax);
    PutInt16(b + 12, h.Hres); PutInt16(b + 14, h.Vres);
    memcpy(b + 16, h.Palette16, 48);
    b[64] = h.Reserved; b[65] = h.Color_planes;
    PutInt16(b + 66, h.Bytes_per_line); PutInt16(b + 68, h.Palette_type);
    memcpy(b + 70, h.Filler, 58);
}

// Opens for binary reading into Fp. A directory is no picture, even where
// the host lets it be opened: it counts as a file that cannot be opened.
inline bool Open(const char *Fichero) {
    Fp = fopen(Fichero, "rb");
    struct stat st;
    if (Fp && fstat(fileno(Fp), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(Fp);
        Fp = nullptr;
    }
    return Fp != nullptr;
}

// In steps, as a long may be narrower than a file position.
inline void SeekTo(FILE *f, uint32_t Offset) {
    const uint32_t step = 0x40000000u;
    fseek(f, (long)(Offset % step), SEEK_SET);
    for (uint32_t n = Offset / step; n > 0; n--) fseek(f, (long)step, SEEK_CUR);
}

// A byte the file cannot give reads as 255. The stream is the loader's own
// for the length of the call, so it needs no locking.
inline uint8_t ReadByte(FILE *f) {
    const int c = getc_unlocked(f);
    return c == EOF ? 255 : (uint8_t)c;
}

// A short read replaces only the bytes it got; the rest of PcxHead stays.
inline void ReadHeader(FILE *f) {
    uint8_t b[128];
    HeaderToBytes(PcxHead, b);
    const size_t got = fread(b, 1, sizeof b, f);
    if (got > 0) PcxHead = HeaderFromBytes(b);
}

// A short read keeps the caller's old bytes; every byte is then cut from
// 8 bits to the adapter's 6.
inline void ReadPalette(FILE *f, uint8_t *Palette) {
    uint8_t b[768];
    const size_t got = fread(b, 1, sizeof b, f);
    memcpy(Palette, b, got);
    for (int i = 0; i < 768; i++) Palette[i] = (uint8_t)(Palette[i] / 4);
}

// How the decoded byte stream maps onto the packed picture: the stream holds
// `Total` bytes in lines of `StreamLine` bytes, of which the first `Width`
// of each line are pixels and the rest line padding.
struct PixelLayout {
    uint32_t Total;
    uint32_t StreamLine;
    uint32_t Width;
};

// Sixteen-bit window arithmetic: a 256x256 window wraps to 0 pixels. Lines
// padded by 1 to 3 bytes, as encoders pad them to an even length, have their
// pad skipped; any other line length is ignored and the pixels run on.
inline PixelLayout PictureLayout(const PcxHeader &h) {
    const uint16_t xsize = (uint16_t)((uint16_t)h.xmax - (uint16_t)h.xmin + 1);
    const uint16_t ysize = (uint16_t)((uint16_t)h.ymax - (uint16_t)h.ymin + 1);
    const uint16_t Points = (uint16_t)((uint32_t)xsize * ysize);
    const int32_t pad = (int32_t)h.Bytes_per_line - (int32_t)xsize;
    if (Points == 0 || pad < 1 || pad > 3) return {Points, Points, Points};
    const uint32_t line = (uint32_t)h.Bytes_per_line;
    return {Points / xsize * line + Points % xsize, line, xsize};
}

inline PixelLayout SpriteLayout() { return {324, 324, 324}; }

// `n` pixels of `Value` from byte `to` of `Where` on, as far as `WhereSize`
// allows.
inline void PutRun(uint8_t *Where, size_t WhereSize, size_t to, uint8_t Value, size_t n) {
    if (to >= WhereSize) return;
    if (n > WhereSize - to) n = WhereSize - to;
    if (n == 1) Where[to] = Value;
    else memset(Where + to, Value, n);
}

// `Count` copies of `Value` from stream position `At` on: the pixel bytes
// among them go to their packed place. Without padding the stream is the
// picture itself.
inline void EmitRun(uint8_t Value, uint32_t At, uint32_t Count, const PixelLayout &l, uint8_t *Where,
                    size_t WhereSize) {
    if (l.StreamLine == l.Width) return PutRun(Where, WhereSize, At, Value, Count);
    while (Count > 0) {
        const uint32_t line = At / l.StreamLine, col = At % l.StreamLine;
        const uint32_t n = Count < l.StreamLine - col ? Count : l.StreamLine - col;
        if (col < l.Width) {
            const uint32_t pixels = n < l.Width - col ? n : l.Width - col;
            PutRun(Where, WhereSize, (size_t)line * l.Width + col, Value, pixels);
        }
        At += n;
        Count -= n;
    }
}

// Run-length decoding: a byte with both top bits set repeats the next byte
// (its low six bits) times, any other byte is itself. Runs stop at the end.
inline void DecodePixels(FILE *f, const PixelLayout &l, uint8_t *Where, size_t WhereSize) {
    uint32_t i = 0;
    while (i < l.Total) {
        const uint8_t c = ReadByte(f);
        uint32_t count = 1;
        uint8_t value = c;
        if ((c & 0xC0) == 0xC0) {
            count = c & 0x3Fu;
            value = ReadByte(f);
        }
        if (count > l.Total - i) count = l.Total - i;
        EmitRun(value, i, count, l, Where, WhereSize);
        i += count;
    }
}

inline uint8_t LoadPcx(const char *Fichero, uint8_t *Where, size_t WhereSize, uint8_t *Palette,
                       uint32_t Offset, bool Sprite) {
    if (!Open(Fichero)) return 0;
    SeekTo(Fp, Offset);
    ReadHeader(Fp);
    DecodePixels(Fp, Sprite ? SpriteLayout() : PictureLayout(PcxHead), Where, WhereSize);
    (void)ReadByte(Fp);  // announces the palette (12); its value is not tested
    ReadPalette(Fp, Palette);
    fclose(Fp);
    return 1;
}

}  // namespace vgalib_loaders

// A 256-colour PCX picture at byte `Offset` of `Fichero`: xsize*ysize packed
// pixels into `Where`, never more than `WhereSize` bytes, and its palette
// (0..63) into `Palette`. 1 when the file was opened, 0 (nothing changed)
// when it could not be.
inline uint8_t GetPcx(const char *Fichero, uint8_t *Where, uint8_t *Palette, uint32_t Offset,
                      size_t WhereSize) {
    return vgalib_loaders::LoadPcx(Fichero, Where, WhereSize, Palette, Offset, false);
}

// The same into a screen: never more than 64000 bytes.
inline uint8_t GetPcx(const char *Fichero, uint8_t *Where, uint8_t *Palette, uint32_t Offset) {
    return GetPcx(Fichero, Where, Palette, Offset, 64000);
}

// An 18x18 PCX picture, whatever its header says: 324 pixels into `Where`.
inline uint8_t GetSpritePcx(const char *Fichero, uint8_t *Where, uint8_t *Palette, uint32_t Offset) {
    return vgalib_loaders::LoadPcx(Fichero, Where, 324, Palette, Offset, true);
}

// A raw screen of 64000 bytes at byte `Offset` of `Fichero` into `Where`.
inline uint8_t GetRaw(const char *Fichero, uint8_t *Where, uint32_t Offset) {
    if (!vgalib_loaders::Open(Fichero)) return 0;
    if (Offset != 0) vgalib_loaders::SeekTo(Fp, Offset);
    const size_t got = fread(Where, 1, 64000, Fp);  // a short read keeps the rest of Where
    (void)got;
    fclose(Fp);
    return 1;
}

#endif
