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
//   Cls, Flip and FlipTo work on the screen as 16000 four-byte units in
//   ascending address order. For two separate screens that is a plain copy;
//   FlipTo (and Flip) between screens that overlap copies unit by unit from
//   the first to the last, each unit read whole before it is written, so a
//   destination above its source repeats the source's first units.
//
//   A sprite is a width byte, a height byte, then width*height pixel bytes
//   row after row. In the masked puts colour 0 is transparent: such a pixel
//   leaves the screen's pixel as it was (the masked puts may store that same
//   value back). PutSpriteClipMask draws the part of the sprite that lies on
//   the screen for any X in -32767..32767-width and Y in -32767..32767-height
//   (its clip sums are 16-bit), and always returns 0.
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
//   (a directory counts as one): the result is then 0 and nothing is changed
//   but `Fp`, which becomes null. A file that ends early or holds nonsense
//   still gives 1: a pixel byte that cannot be read counts as 255; a header or
//   raw screen that cannot be read in full keeps the old bytes of its
//   destination past what was read; a palette that cannot be read in full
//   keeps the caller's old bytes past what was read, and all 768 bytes, old
//   and new, are then divided by 4. A stream holding more zero-length runs
//   in a row (the byte 0xC0 and its value) than any picture has pixels is
//   no picture: decoding ends there as if the file ended, so an endless
//   stream of them cannot hold a loader for ever. GetPcx writes at most
//   64000 bytes, or at most the size its five-parameter form is given,
//   whatever window the file claims.
//
//   The loaders may run in several threads at once, each on its own file:
//   each call works on a handle and a header of its own and sets the globals
//   as it finishes, under a lock. `PcxHead` is then the header of the PCX
//   load that finished last, `Fp` the (closed) handle of the loader that
//   finished last, or null when its open failed. A caller reads them when no
//   loader is running in another thread. Everything else here is for one
//   thread at a time per screen.
//
// Usage
//   uint8_t *screen = (uint8_t *)malloc(64000), palette[768];
//   IniMode(0x13);
//   if (!GetPcx("picture.pcx", screen, palette, 0)) Cls(screen);
//   while (!kbhit()) {                      // kbhit from <conio.h>
//       PutSpriteClipMask(x, y, ball, screen);   // colour 0 shows through
//       WRetrace();
//       Flip(screen);
//   }
//   IniMode(3);
//   free(screen);
//
// Cost
//   PutPixel/GetPixel: one address, one byte. LineH: one block fill.
//   LineV: one byte per row. Line: one PutPixel per pixel.
//   Cls/Flip/FlipTo: one 64000-byte block fill or move.
//   Box: two LineV and two LineH. FillBox: one block fill per row.
//   Circle: 8*Radio + 4 PutPixel calls.
//   GetSprite/PutSprite: one block move per row (PutSprite's in 16-byte
//   pieces). PutSpriteMul4: one block move of whole four-byte units per
//   row. PutSpriteMask/PutSpriteClipMask: per row, the pixels tested and
//   stored 16 at a time on x86 (32 where the processor has AVX2), 8 at a
//   time in 64-bit words elsewhere, rows of under 8 pixels one by one.
//   WRetrace: busy-waits on port 0x3DA until the next retrace begins.
//   GetPcx/GetSpritePcx: an open, a seek, then the file read in blocks of
//   16 KiB and decoded in memory, 64 bytes of the file at a time: where the
//   processor has AVX-512 VBMI2, windows laid end to end (a run may straddle
//   two), one of runs of up to 8 pixels as four 64-pixel stores, of up to 16
//   as eight, one with longer runs one 64-byte store per run and per stretch
//   of literals; with SSSE3, literals and runs of one packed by shuffles,
//   other codes one or four 16-byte stores each; elsewhere one code at a
//   time, a run of up to 8 pixels one 8-byte store.
//   GetRaw: an open, a seek and one 64000-byte block read.
#ifndef VGALIB_H
#define VGALIB_H

// The header is C++ (inline variables, namespaces, std::mutex); a C
// compiler is told so in one line, and nothing else of it is read.
#ifndef __cplusplus
#error "VGALIB.h is C++17 (g++, clang++); C programs use the DOS headers: pkg-config vgalib-dos (README: Bringing an old DOS program over)"
#else

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include <vga/adapter.h>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#define VGALIB_X86_SIMD 1
#include <immintrin.h>
#else
#define VGALIB_X86_SIMD 0
#endif

// The library's own helpers; nothing in here is part of its interface.
namespace vgalib_detail {

// Y*320 + X as Y*256 + Y*64 + X, wrapping in 16 bits like a segment offset.
inline uint16_t PixelOffset(int16_t X, int16_t Y) {
    const uint16_t y = (uint16_t)Y;
    return (uint16_t)((uint16_t)(y << 8) + (uint16_t)(y << 6) + (uint16_t)X);
}

// Row `j` below the pixel at `first`. Rows are reached by index, so no
// pointer is ever formed past the last row drawn.
inline uint8_t *RowBelow(uint8_t *Where, size_t first, int j) { return Where + first + (size_t)j * 320; }
inline const uint8_t *RowBelow(const uint8_t *Where, size_t first, int j) {
    return Where + first + (size_t)j * 320;
}

inline uint8_t SpriteWidth(const uint8_t *Sprite) { return Sprite[0]; }
inline uint8_t SpriteHeight(const uint8_t *Sprite) { return Sprite[1]; }
inline const uint8_t *SpritePixels(const uint8_t *Sprite) { return Sprite + 2; }

// Rows of `n` bytes, sizeof(Word) <= n <= 2 * sizeof(Word), each moved as
// two Words that overlap in the middle: both loaded before either is stored.
template <typename Word>
inline void CopyRowsInHalves(uint8_t *to, size_t to_stride, const uint8_t *from, size_t from_stride, size_t n,
                             int rows) {
    for (int j = 0; j < rows; j++) {
        uint8_t *t = to + (size_t)j * to_stride;
        const uint8_t *f = from + (size_t)j * from_stride;
        Word head, tail;
        memcpy(&head, f, sizeof(Word));
        memcpy(&tail, f + n - sizeof(Word), sizeof(Word));
        memcpy(t, &head, sizeof(Word));
        memcpy(t + n - sizeof(Word), &tail, sizeof(Word));
    }
}

// `rows` rows of `n` bytes, from rows `from_stride` bytes apart to rows
// `to_stride` bytes apart; the two do not overlap. A row is at most a few
// hundred bytes: moved in 16-byte pieces, four loads before their four
// stores, a ragged end first as one piece that the others then overlap, and shorter rows in two
// overlapping halves. The choice is made once for all rows. (GCC otherwise
// inlines a memcpy whose length it knows to be below 256 as `rep movsb`,
// whose start-up costs more than such a row's whole copy.)
inline void CopyRows(uint8_t *to, size_t to_stride, const uint8_t *from, size_t from_stride, size_t n, int rows) {
#if VGALIB_X86_SIMD
    if (n >= 16) {
        const bool ragged = n % 16 != 0;
        for (int j = 0; j < rows; j++) {
            uint8_t *t = to + (size_t)j * to_stride;
            const uint8_t *f = from + (size_t)j * from_stride;
            if (ragged) _mm_storeu_si128((__m128i *)(t + n - 16), _mm_loadu_si128((const __m128i *)(f + n - 16)));
            size_t i = 0;
            for (; i + 64 <= n; i += 64) {
                const __m128i p0 = _mm_loadu_si128((const __m128i *)(f + i));
                const __m128i p1 = _mm_loadu_si128((const __m128i *)(f + i + 16));
                const __m128i p2 = _mm_loadu_si128((const __m128i *)(f + i + 32));
                const __m128i p3 = _mm_loadu_si128((const __m128i *)(f + i + 48));
                _mm_storeu_si128((__m128i *)(t + i), p0);
                _mm_storeu_si128((__m128i *)(t + i + 16), p1);
                _mm_storeu_si128((__m128i *)(t + i + 32), p2);
                _mm_storeu_si128((__m128i *)(t + i + 48), p3);
            }
            for (; i + 16 <= n; i += 16) _mm_storeu_si128((__m128i *)(t + i), _mm_loadu_si128((const __m128i *)(f + i)));
        }
    } else if (n >= 8) {
        CopyRowsInHalves<uint64_t>(to, to_stride, from, from_stride, n, rows);
    } else if (n >= 4) {
        CopyRowsInHalves<uint32_t>(to, to_stride, from, from_stride, n, rows);
    } else {
        for (int j = 0; j < rows; j++)
            for (size_t i = 0; i < n; i++) to[(size_t)j * to_stride + i] = from[(size_t)j * from_stride + i];
    }
#else
    for (int j = 0; j < rows; j++) memcpy(to + (size_t)j * to_stride, from + (size_t)j * from_stride, n);
#endif
}

// ------------------------------------------------ masked rows
// Three ways of putting `rows` rows of `columns` sprite pixels, colour 0
// transparent: screen rows 320 bytes apart from `first` in `Where`, sprite
// rows `stride` bytes apart from `pixels`. All three give the same screen;
// MaskRect picks the fastest the processor has.

// Eight pixels in a 64-bit word, with no intrinsics (the path of every
// processor but x86, the web build's among them): the screen where the
// sprite's byte is 0, the sprite elsewhere. Adding 0x7F to a byte's low
// seven bits sets its top bit unless they are all 0, and never carries into
// the next byte; with the byte's own top bit or'd in, the top bit is clear
// exactly in the bytes that are 0. Those bits, moved down and multiplied by
// 0xFF, are the mask of the screen's bytes that show through.
inline uint64_t Masked8(uint64_t screen, uint64_t sprite) {
    const uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t through = ~(((sprite & low7) + low7) | sprite) & 0x8080808080808080ull;
    return (screen & ((through >> 7) * 0xFF)) | sprite;
}

inline uint64_t Word8At(const uint8_t *p) {
    uint64_t w;
    memcpy(&w, p, 8);
    return w;
}

inline void PutWord8(uint8_t *p, uint64_t w) { memcpy(p, &w, 8); }

// As MaskRowSse2, 8 pixels at a time: the last piece overlaps the one
// before it and is worked out from the screen as it was before the row.
inline void MaskRowWords(uint8_t *row, const uint8_t *from, size_t n) {
    if (n < 8) {
        for (size_t i = 0; i < n; i++)
            if (from[i] != 0) row[i] = from[i];
        return;
    }
    const uint64_t last = Masked8(Word8At(row + n - 8), Word8At(from + n - 8));
    for (size_t i = 0; i + 8 <= n; i += 8) PutWord8(row + i, Masked8(Word8At(row + i), Word8At(from + i)));
    PutWord8(row + n - 8, last);
}

inline void MaskRectPlain(uint8_t *Where, size_t first, const uint8_t *pixels, size_t stride, int columns,
                          int rows) {
    for (int j = 0; j < rows; j++) MaskRowWords(RowBelow(Where, first, j), pixels + (size_t)j * stride, (size_t)columns);
}

#if VGALIB_X86_SIMD
// The screen where the sprite is 0, the sprite elsewhere: the sprite's bytes
// are 0 exactly where the screen shows through, so an OR puts them in.
inline __m128i Masked16(__m128i screen, __m128i sprite) {
    const __m128i through = _mm_cmpeq_epi8(sprite, _mm_setzero_si128());
    return _mm_or_si128(_mm_and_si128(through, screen), sprite);
}

inline void Mask16At(uint8_t *row, const uint8_t *from) {
    const __m128i s = _mm_loadu_si128((const __m128i *)from);
    _mm_storeu_si128((__m128i *)row, Masked16(_mm_loadu_si128((const __m128i *)row), s));
}

inline void Mask8At(uint8_t *row, const uint8_t *from) {
    const __m128i s = _mm_loadl_epi64((const __m128i *)from);
    _mm_storel_epi64((__m128i *)row, Masked16(_mm_loadl_epi64((const __m128i *)row), s));
}

// A pixel put twice gives what it gave once, so the last piece of a row may
// overlap the piece before it. It is worked out from the screen as it was
// before the row's other stores and stored last: a load of bytes just
// stored would wait for the store to finish.
inline void MaskRowSse2(uint8_t *row, const uint8_t *from, size_t n) {
    if (n % 16 == 0) {
        for (size_t i = 0; i < n; i += 16) Mask16At(row + i, from + i);
    } else if (n > 16) {
        const __m128i last = Masked16(_mm_loadu_si128((const __m128i *)(row + n - 16)),
                                      _mm_loadu_si128((const __m128i *)(from + n - 16)));
        for (size_t i = 0; i + 16 <= n; i += 16) Mask16At(row + i, from + i);
        _mm_storeu_si128((__m128i *)(row + n - 16), last);
    } else if (n >= 8) {
        const __m128i last = Masked16(_mm_loadl_epi64((const __m128i *)(row + n - 8)),
                                      _mm_loadl_epi64((const __m128i *)(from + n - 8)));
        Mask8At(row, from);
        _mm_storel_epi64((__m128i *)(row + n - 8), last);
    } else {
        for (size_t i = 0; i < n; i++)
            if (from[i] != 0) row[i] = from[i];
    }
}

inline void MaskRectSse2(uint8_t *Where, size_t first, const uint8_t *pixels, size_t stride, int columns,
                         int rows) {
    for (int j = 0; j < rows; j++) MaskRowSse2(RowBelow(Where, first, j), pixels + (size_t)j * stride, (size_t)columns);
}

__attribute__((target("avx2"))) inline __m256i Masked32(const uint8_t *row, const uint8_t *from) {
    const __m256i s = _mm256_loadu_si256((const __m256i *)from);
    const __m256i through = _mm256_cmpeq_epi8(s, _mm256_setzero_si256());
    return _mm256_or_si256(_mm256_and_si256(through, _mm256_loadu_si256((const __m256i *)row)), s);
}

// As MaskRowSse2, 32 pixels at a time.
__attribute__((target("avx2"))) inline void MaskRectAvx2(uint8_t *Where, size_t first, const uint8_t *pixels,
                                                         size_t stride, int columns, int rows) {
    const size_t n = (size_t)columns;
    if (n < 32) return MaskRectSse2(Where, first, pixels, stride, columns, rows);
    for (int j = 0; j < rows; j++) {
        uint8_t *row = RowBelow(Where, first, j);
        const uint8_t *from = pixels + (size_t)j * stride;
        if (n % 32 == 0) {
            for (size_t i = 0; i < n; i += 32) _mm256_storeu_si256((__m256i *)(row + i), Masked32(row + i, from + i));
            continue;
        }
        const __m256i last = Masked32(row + n - 32, from + n - 32);
        for (size_t i = 0; i + 32 <= n; i += 32) _mm256_storeu_si256((__m256i *)(row + i), Masked32(row + i, from + i));
        _mm256_storeu_si256((__m256i *)(row + n - 32), last);
    }
}

inline bool HasAvx2() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
    return has;
}
#endif

inline void MaskRect(uint8_t *Where, size_t first, const uint8_t *pixels, size_t stride, int columns, int rows) {
#if VGALIB_X86_SIMD
    if (HasAvx2()) return MaskRectAvx2(Where, first, pixels, stride, columns, rows);
    MaskRectSse2(Where, first, pixels, stride, columns, rows);
#else
    MaskRectPlain(Where, first, pixels, stride, columns, rows);
#endif
}

// ------------------------------------------------ whole screens

// The 16000 units of a screen from first to last, each read whole before it
// is written. Where the destination lies above an overlapping source that
// order feeds units already written back in; otherwise it is a plain move.
inline void MoveScreenUnits(uint8_t *Where, const uint8_t *Source) {
    const uintptr_t to = (uintptr_t)Where, from = (uintptr_t)Source;
    if (to == from) return;
    if (to < from || to - from >= 64000) {
        memmove(Where, Source, 64000);
        return;
    }
    for (size_t i = 0; i < 64000; i += 4) {
        uint32_t unit;
        memcpy(&unit, Source + i, 4);
        memcpy(Where + i, &unit, 4);
    }
}

}  // namespace vgalib_detail

// ---------------------------------------------------------------- screens

inline uint8_t *const Video = vga_memory();
inline uint8_t *vaddr1 = nullptr;

inline void PutPixel(int16_t X, int16_t Y, uint8_t Color, uint8_t *Where) {
    Where[vgalib_detail::PixelOffset(X, Y)] = Color;
}

inline uint8_t GetPixel(int16_t X, int16_t Y, const uint8_t *Where) {
    return Where[vgalib_detail::PixelOffset(X, Y)];
}

inline void LineH(int16_t X, int16_t Y, int16_t Ancho, uint8_t Color, uint8_t *Where) {
    if (Ancho > 0) memset(Where + vgalib_detail::PixelOffset(X, Y), Color, (size_t)Ancho);
}

inline void LineV(int16_t X, int16_t Y, int16_t Alto, uint8_t Color, uint8_t *Where) {
    const size_t first = vgalib_detail::PixelOffset(X, Y);
    for (int16_t i = 0; i < Alto; i++) *vgalib_detail::RowBelow(Where, first, i) = Color;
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
inline void Flip(const uint8_t *Source) { vgalib_detail::MoveScreenUnits(vga_memory(), Source); }

inline void FlipTo(const uint8_t *Source, uint8_t *Where) { vgalib_detail::MoveScreenUnits(Where, Source); }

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
    const size_t first = vgalib_detail::PixelOffset(X, Y);
    // Full-width rows touch end to end: one fill covers them all.
    if (Ancho == 320) {
        memset(Where + first, Color, (size_t)320 * (size_t)Alto);
        return;
    }
    for (int16_t j = 0; j < Alto; j++) memset(vgalib_detail::RowBelow(Where, first, j), Color, (size_t)Ancho);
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

// The size bytes keep the low bytes of Ancho and Alto; a size of 0 or less
// copies no pixels.
inline void GetSprite(int16_t X, int16_t Y, int16_t Ancho, int16_t Alto, const uint8_t *Source,
                      uint8_t *Sprite) {
    Sprite[0] = (uint8_t)Ancho;
    Sprite[1] = (uint8_t)Alto;
    if (Ancho <= 0) return;
    // A length GCC cannot bound is a call of the C library's memcpy, which
    // is at the floor for these rows (measured: faster than CopyRows here).
    const size_t first = vgalib_detail::PixelOffset(X, Y);
    for (int16_t j = 0; j < Alto; j++)
        memcpy(Sprite + 2 + (size_t)j * (size_t)Ancho, vgalib_detail::RowBelow(Source, first, j), (size_t)Ancho);
}

inline void PutSprite(int16_t X, int16_t Y, const uint8_t *Sprite, uint8_t *Where) {
    const uint8_t w = vgalib_detail::SpriteWidth(Sprite), h = vgalib_detail::SpriteHeight(Sprite);
    const uint8_t *pixels = vgalib_detail::SpritePixels(Sprite);
    vgalib_detail::CopyRows(Where + vgalib_detail::PixelOffset(X, Y), 320, pixels, w, w, h);
}

// Moves whole four-byte units only: the low two bits of the width are
// dropped, and the pixel area is read straight on, 4*(w div 4) bytes per
// row. For widths that are not a multiple of 4 the rows below the first are
// therefore taken from shifted positions; below 4 pixels nothing is drawn.
inline void PutSpriteMul4(int16_t X, int16_t Y, const uint8_t *Sprite, uint8_t *Where) {
    const size_t unit_bytes = (size_t)(vgalib_detail::SpriteWidth(Sprite) >> 2) << 2;
    const uint8_t h = vgalib_detail::SpriteHeight(Sprite);
    const uint8_t *pixels = vgalib_detail::SpritePixels(Sprite);
    vgalib_detail::CopyRows(Where + vgalib_detail::PixelOffset(X, Y), 320, pixels, unit_bytes, unit_bytes, h);
}

inline void PutSpriteMask(int16_t X, int16_t Y, const uint8_t *Sprite, uint8_t *Where) {
    const uint8_t w = vgalib_detail::SpriteWidth(Sprite), h = vgalib_detail::SpriteHeight(Sprite);
    vgalib_detail::MaskRect(Where, vgalib_detail::PixelOffset(X, Y), vgalib_detail::SpritePixels(Sprite), w, w, h);
}

// Draws the sprite's intersection with the screen: the pixel at (X+i, Y+j)
// is always sprite pixel (i, j). The four clip amounts are the sprite's
// columns off the left edge, rows off the top, columns off the right edge
// and rows off the bottom, worked out in that order; the first one that
// covers the whole sprite ends the call. All sums are 16-bit, which holds
// for X in -32767..32767-width and Y in -32767..32767-height. Returns 0.
inline uint8_t PutSpriteClipMask(int16_t X, int16_t Y, const uint8_t *Sprite, uint8_t *Where) {
    const int16_t w = vgalib_detail::SpriteWidth(Sprite), h = vgalib_detail::SpriteHeight(Sprite);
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

    const uint8_t *pixels = vgalib_detail::SpritePixels(Sprite) + ClipY * w + ClipX;
    vgalib_detail::MaskRect(Where, vgalib_detail::PixelOffset((int16_t)(X + ClipX), (int16_t)(Y + ClipY)), pixels,
                            (size_t)w, columns, rows);
    return 0;
}

// ---------------------------------------------------------------- image file loaders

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

// The header of the PCX load that finished last (all zero before the first).
inline PcxHeader PcxHead = {};
// The file of the loader that finished last: null when its open failed,
// otherwise the handle it has closed since. Only its value may be looked at.
inline FILE *Fp = nullptr;

namespace vgalib_detail {

// Held while a loader reads or sets the globals `Fp` and `PcxHead`.
inline std::mutex LoaderGlobals;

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

inline void PublishHandle(FILE *f) {
    const std::lock_guard<std::mutex> hold(LoaderGlobals);
    Fp = f;
}

// Opens for binary reading. A directory is no picture, even where the host
// lets it be opened: it counts as a file that cannot be opened, and then
// `Fp` is null at once.
inline FILE *Open(const char *Fichero) {
    FILE *f = fopen(Fichero, "rb");
    struct stat st;
    if (f && fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(f);
        f = nullptr;
    }
    if (!f) PublishHandle(nullptr);
    return f;
}

// The stream is read straight from its descriptor, a block at a time, as
// nothing has been read through `f` yet. In steps, as an off_t may be
// narrower than a file position. A stream that cannot seek (a pipe) is read
// from where it is.
inline void SeekTo(FILE *f, uint32_t Offset) {
    const uint32_t step = 0x40000000u;
    const int fd = fileno(f);
    lseek(fd, (off_t)(Offset % step), SEEK_SET);
    for (uint32_t n = Offset / step; n > 0; n--) lseek(fd, (off_t)step, SEEK_CUR);
}

// The loader's own view of its file: one block in memory at a time. Each
// refill takes what the descriptor has (a pipe gives what has been written
// so far), so a picture that has arrived in full is decoded without waiting
// for more. Once the file has ended or failed, it stays ended.
struct BlockReader {
    explicit BlockReader(FILE *f) : fd(fileno(f)) {}

    bool Refill() {
        if (ended) return false;
        ssize_t got;
        do got = read(fd, block, sizeof block);
        while (got < 0 && errno == EINTR);
        if (got <= 0) {
            ended = true;
            return false;
        }
        at = 0;
        end = (size_t)got;
        return true;
    }

    // A byte the file cannot give reads as 255.
    uint8_t Byte() {
        if (at == end && !Refill()) return 255;
        return block[at++];
    }

    // Up to `n` bytes into `to`, as many as the file still has.
    size_t Read(uint8_t *to, size_t n) {
        size_t got = 0;
        while (got < n && (at < end || Refill())) {
            const size_t piece = end - at < n - got ? end - at : n - got;
            memcpy(to + got, block + at, piece);
            at += piece;
            got += piece;
        }
        return got;
    }

    // Ends the stream here: nothing more is read from the file.
    void Stop() {
        ended = true;
        at = end = 0;
    }

    int fd;
    bool ended = false;
    size_t at = 0, end = 0;
    uint8_t block[16384];
};

// A short read replaces only the bytes it got; the rest of `h` stays.
inline void ReadHeader(BlockReader &r, PcxHeader &h) {
    uint8_t b[128];
    HeaderToBytes(h, b);
    if (r.Read(b, sizeof b) > 0) h = HeaderFromBytes(b);
}

// A short read keeps the caller's old bytes past what was read; then all
// 768 bytes, read and kept alike, are cut from 8 bits to the adapter's 6.
inline void ReadPalette(BlockReader &r, uint8_t *Palette) {
    uint8_t b[768];
    const size_t got = r.Read(b, sizeof b);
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

// More zero-length runs in a row than the largest picture (65535 pixels) has
// pixels: no encoder writes them, and a stream of nothing else never ends.
inline constexpr uint32_t kMostZeroRunsInARow = 65535;

// The codes between `at` and the block's end are decoded by the fast loops
// below without any of the slow path's checks: they stop before the
// picture's last 63 bytes (so any run fits) and before a code that the
// block holds only in part. False when the stream turned out endless.
struct FastCodes {
    const uint8_t *at;
    const uint8_t *end;   // of the bytes in the block
    uint8_t *Where;
    size_t k;             // the next picture byte
    size_t fast_end;      // any run that starts below it fits
    uint32_t zero_runs;   // zero-length runs just before `at`
};

// `count` (0..63) pixels of `value` at `to`, where 63 bytes from `to` on
// are the picture's: a run of up to 8 as one 8-byte store, as most runs
// that encoders write are that short (a call of memset would cost more
// than the run). The bytes stored past the run are the next codes' to
// write over.
inline void PutShortOrLongRun(uint8_t *to, uint8_t value, uint32_t count) {
    if (count <= 8) {
        const uint64_t eight = value * 0x0101010101010101ull;
        memcpy(to, &eight, 8);
    } else {
        memset(to, value, count);
    }
}

// One code: a literal, a run, or a zero-length run that writes nothing.
inline bool DecodeCode(FastCodes &s) {
    const uint8_t c = *s.at++;
    if ((c & 0xC0) != 0xC0) {
        s.Where[s.k++] = c;
        s.zero_runs = 0;
        return true;
    }
    const uint32_t count = c & 0x3Fu;
    const uint8_t value = *s.at++;
    if (count == 0) return ++s.zero_runs <= kMostZeroRunsInARow;
    s.zero_runs = 0;
    PutShortOrLongRun(s.Where + s.k, value, count);
    s.k += count;
    return true;
}

// One code at a time, while a whole run is in the block.
inline bool DecodeCodesPlain(FastCodes &codes) {
    FastCodes s = codes;   // in registers, as below
    bool endless = false;
    while (!endless && s.k < s.fast_end && s.end - s.at >= 2) endless = !DecodeCode(s);
    codes = s;
    return !endless;
}

#if VGALIB_X86_SIMD
// Of the bytes whose top two bits are set (bit i of `high` for byte i of a
// window that starts with a code), the ones that start a run. In a row of
// such bytes, runs and their values alternate from the row's first byte
// on, so a row starting at an even byte has its runs at even bytes and one
// starting at an odd byte at odd ones. Adding a row's first bit to the
// mask carries through the row and clears it: that finds the odd rows (a
// carry out of the top bit is lost, as there is no byte past it).
inline uint64_t RunStarts(uint64_t h) {
    const uint64_t firsts = h & ~(h << 1);
    const uint64_t odd_rows = h & ~(h + (firsts & 0xAAAAAAAAAAAAAAAAull));
    return (h & ~odd_rows & 0x5555555555555555ull) | (odd_rows & 0xAAAAAAAAAAAAAAAAull);
}

// For each set of bytes to drop from 8, the shuffle that moves the others
// to the front, and how many they are.
struct PackShuffle {
    uint8_t index[8];
    uint8_t kept;
};

struct PackShuffles {
    constexpr PackShuffles() : of() {
        for (int drop = 0; drop < 256; drop++) {
            uint8_t kept = 0;
            for (uint8_t j = 0; j < 8; j++)
                if (!(drop >> j & 1)) of[drop].index[kept++] = j;
            of[drop].kept = kept;
            for (int j = kept; j < 8; j++) of[drop].index[j] = 0x80;
        }
    }
    PackShuffle of[256];
};

inline constexpr PackShuffles kPackShuffles{};

// The low 8 bytes of `x` less those in `drop` to `to`; returns how many.
__attribute__((target("ssse3"))) inline uint32_t PackEight(uint8_t *to, __m128i x, uint32_t drop) {
    const PackShuffle &p = kPackShuffles.of[drop];
    _mm_storel_epi64((__m128i *)to, _mm_shuffle_epi8(x, _mm_loadl_epi64((const __m128i *)p.index)));
    return p.kept;
}

// The window the fast loops below decode at a time: the codes that start
// in the next 64 bytes of the file. The last may be a run whose value is
// the 65th.
inline constexpr size_t kWindow = 64;
// How far past the window's first pixel its stores may reach: the 8
// pixels a run counted in the window before may still owe (AVX-512 below),
// 32 runs of 63 pixels, then the 64 bytes a last store may cover.
inline constexpr size_t kWindowReach = 8 + 32 * 63 + 64;
// The file bytes a window may read: a 16-byte piece of literals may start
// at its last byte.
inline constexpr size_t kWindowRead = kWindow + 15;

// Bit i set for byte i of the window that `test` holds for.
template <typename Test>
__attribute__((target("ssse3"))) inline uint64_t WindowMask(const __m128i (&b)[4], Test test) {
    uint64_t m = 0;
    for (int i = 0; i < 4; i++) m |= (uint64_t)(uint32_t)_mm_movemask_epi8(test(b[i])) << (16 * i);
    return m;
}

// A window of literals and runs of one (how encoders write a single pixel
// of 0xC0 and above) only: its pixels are its bytes less the runs' first
// bytes, packed to the front by shuffles. A run of one in the last byte has
// its value past the window.
__attribute__((target("ssse3"))) inline void PackWindow(FastCodes &s, const __m128i (&b)[4], uint64_t runs) {
    for (int i = 0; i < 4; i++) {
        s.k += PackEight(s.Where + s.k, b[i], (uint32_t)(runs >> (16 * i)) & 0xFF);
        s.k += PackEight(s.Where + s.k, _mm_srli_si128(b[i], 8), (uint32_t)(runs >> (16 * i + 8)) & 0xFF);
    }
    s.at += kWindow;
    if (runs >> 63) s.Where[s.k++] = *s.at++;
}

// A window with runs of other lengths: from run to run, the literals before
// it moved in 16-byte pieces and the run stored as one 16-byte piece of its
// value, four for a run of over 16. Each piece may reach past what it
// decodes; the next ones are written over it, in order.
__attribute__((target("ssse3"))) inline void RunWindow(FastCodes &s, uint64_t runs) {
    const uint8_t *c = s.at;
    uint8_t *to = s.Where + s.k;
    size_t from = 0;   // the window's next literal, or its end
    for (uint64_t m = runs; m != 0; m &= m - 1) {
        const size_t r = (size_t)__builtin_ctzll(m);
        size_t i = from;   // one piece even for no literals: a test would cost more
        do {
            _mm_storeu_si128((__m128i *)(to + (i - from)), _mm_loadu_si128((const __m128i *)(c + i)));
            i += 16;
        } while (i < r);
        to += r - from;
        const uint32_t count = c[r] & 0x3Fu;
        const __m128i value = _mm_shuffle_epi8(_mm_cvtsi32_si128(c[r + 1]), _mm_setzero_si128());
        _mm_storeu_si128((__m128i *)to, value);
        if (count > 16) {
            _mm_storeu_si128((__m128i *)(to + 16), value);
            _mm_storeu_si128((__m128i *)(to + 32), value);
            _mm_storeu_si128((__m128i *)(to + 48), value);
        }
        to += count;
        from = r + 2;
    }
    for (size_t i = from; i < kWindow; i += 16)
        _mm_storeu_si128((__m128i *)(to + (i - from)), _mm_loadu_si128((const __m128i *)(c + i)));
    if (from < kWindow) to += kWindow - from;
    s.at += from > kWindow ? from : kWindow;
    s.k = (size_t)(to - s.Where);
}

// Sixty-four bytes of the file at a time. The runs' places in a window are
// found from its bytes at once (RunStarts), so no code waits for the one
// before it to be decoded. A window of literals and runs of one is packed;
// one with other runs is decoded run by run; one with a zero-length run
// (which no encoder writes) a code at a time, counting them.
__attribute__((target("ssse3"))) inline bool DecodeCodesSsse3(FastCodes &codes) {
    // A copy in registers: the compiler cannot tell the picture's stores
    // from `codes` and would reload it after each.
    FastCodes s = codes;
    const size_t window_end = s.fast_end > kWindowReach ? s.fast_end - kWindowReach : 0;
    const __m128i run_of_one = _mm_set1_epi8((char)0xC1), zero_length = _mm_set1_epi8((char)0xC0);
    bool endless = false;
    while (!endless && s.k < window_end && (size_t)(s.end - s.at) >= kWindowRead) {
        __m128i b[4];
        for (int i = 0; i < 4; i++) b[i] = _mm_loadu_si128((const __m128i *)(s.at + 16 * i));
        const uint64_t runs = RunStarts(WindowMask(b, [](__m128i x) { return _mm_and_si128(x, _mm_add_epi8(x, x)); }));
        const uint64_t ones = WindowMask(b, [&](__m128i x) { return _mm_cmpeq_epi8(x, run_of_one); });
        const uint64_t zeros = WindowMask(b, [&](__m128i x) { return _mm_cmpeq_epi8(x, zero_length); });
        if (runs & zeros) {
            const uint8_t *window_last = s.at + kWindow;
            while (!endless && s.at < window_last) endless = !DecodeCode(s);
            continue;
        }
        s.zero_runs = 0;   // every code of the window puts a pixel
        if ((runs & ~ones) == 0) PackWindow(s, b, runs);
        else RunWindow(s, runs);
    }
    if (!endless) endless = !DecodeCodesPlain(s);
    codes = s;
    return !endless;
}

#define VGALIB_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt")))

// The unmasked forms of the intrinsics below that start from an undefined
// vector are used in their all-lanes masked forms (the same instructions):
// GCC 12 warns of the undefined vector inside the unmasked ones.

// The bytes of `x` at `index`, each index taken modulo 64.
VGALIB_AVX512 inline __m512i BytesAt(__m512i index, __m512i x) {
    return _mm512_maskz_permutexvar_epi8(~0ull, index, x);
}

// With AVX-512 the windows lie end to end, 64 bytes each, whatever the codes:
// a run whose count is a window's last byte has its value as the next
// window's first. No window waits for the one before it to find where it
// starts, so the processor works on several at once. What passes from one
// to the next is this.
struct WindowCarry {
    bool value_first;   // byte 0 is the value of a run counted in the window before
    uint32_t owed;      // that run's pixels still to put (at most 8)
    __m512i owed_by;    // the window before's pixels owed to each byte after it
};

VGALIB_AVX512 inline __m512i ByteIndex() {
    return _mm512_set_epi8(63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43, 42,
                           41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20,
                           19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}

// A window whose runs are at most 2F pixels (F is 4 or 8): every byte is
// given F places for pixels, all holding its pixel value: a literal's own,
// a run's value for both its count and its value byte. A literal fills one
// place, a run's count byte its first min(L, F) pixels and its value byte
// the rest. The filled places, taken in order 64 at a time (compressed
// together), are the pixels: F stores of 64 bytes, each written over by
// the next.
//
// With `Longer`, a few runs may be longer than 2F (a flat patch among a
// picture's short runs): such a run's value byte fills its F places, and
// the pixels it still owes go in as one 64-byte store of its value where
// its places end, the rest of its piece compressed once more after them.
// That costs three stores a longer run where decoding the window run by
// run costs two a run.
template <int F, bool Longer = false>
VGALIB_AVX512 inline void FieldWindow(const uint8_t *at, __m512i x, uint64_t runs, WindowCarry &c, uint8_t *&to) {
    const __m512i length = _mm512_and_si512(x, _mm512_set1_epi8(0x3F));
    const uint64_t values = runs << 1 | (uint64_t)c.value_first;
    const __m512i pixel = _mm512_mask_blend_epi8(runs, x, _mm512_loadu_si512((const void *)(at + 1)));
    const __m512i f = _mm512_set1_epi8(F);
    const __m512i byte_index = ByteIndex();
    const __m512i owed_by = _mm512_subs_epu8(length, f);
    // Byte i is owed what byte i-1 leaves; byte 0 what the window before's last left.
    const __m512i owed = _mm512_permutex2var_epi8(c.owed_by, _mm512_add_epi8(byte_index, _mm512_set1_epi8(63)), owed_by);
    __m512i places = _mm512_mask_mov_epi8(_mm512_set1_epi8(1), runs, _mm512_min_epu8(length, f));
    places = _mm512_mask_mov_epi8(places, values, Longer ? _mm512_min_epu8(owed, f) : owed);
    // Past its F places, what each longer run's value byte still owes.
    alignas(64) uint8_t beyond[64];
    uint64_t longer = 0;
    if (Longer) {
        const __m512i past = _mm512_subs_epu8(owed, f);
        longer = _mm512_mask_test_epi8_mask(values, past, past);
        _mm512_store_si512((__m512i *)beyond, past);
    }
    // F bits a byte, the first `places` of them set: with F = 4 two bytes'
    // nibbles packed into one.
    const __m512i first_bits = _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_setr_epi8(0, 1, 3, 7, 15, 31, 63, 127, (char)255, 0, 0, 0, 0, 0, 0, 0));
    __m512i filled = _mm512_shuffle_epi8(first_bits, places);
    __m512i source;   // place p of a 64-place piece: byte p / F of the piece's bytes
    if (F == 4) {
        filled = _mm512_castsi256_si512(_mm512_maskz_cvtepi16_epi8(~0u, _mm512_maddubs_epi16(filled, _mm512_set1_epi16(0x1001))));
        source = _mm512_srli_epi16(_mm512_and_si512(byte_index, _mm512_set1_epi8(0x3C)), 2);
    } else {
        source = _mm512_srli_epi16(_mm512_and_si512(byte_index, _mm512_set1_epi8(0x38)), 3);
    }
    const __m256i filled_lo = _mm512_maskz_extracti64x4_epi64(0xFF, filled, 0), filled_hi = _mm512_maskz_extracti64x4_epi64(0xFF, filled, 1);
    size_t put = 0;
#pragma GCC unroll 8
    for (int piece = 0; piece < F; piece++) {
        const __m256i half = piece < 4 ? filled_lo : filled_hi;
        const __m128i quarter = (piece & 2) ? _mm256_extracti128_si256(half, 1) : _mm256_castsi256_si128(half);
        const uint64_t mask =
            (piece & 1) ? (uint64_t)_mm_extract_epi64(quarter, 1) : (uint64_t)_mm_cvtsi128_si64(quarter);
        const __m512i from = _mm512_add_epi8(source, _mm512_set1_epi8((char)(64 / F * piece)));
        const __m512i piece_pixels = BytesAt(from, pixel);
        _mm512_storeu_si512((__m512i *)(to + put), _mm512_maskz_compress_epi8(mask, piece_pixels));
        if (Longer) {
            constexpr int kBytes = 64 / F;   // of the window, in this piece
            for (uint64_t m = longer >> (kBytes * piece) & ((1ull << kBytes) - 1); m != 0; m &= m - 1) {
                const int j = __builtin_ctzll(m), b = kBytes * piece + j;
                // The piece's places up to and with byte j's.
                const uint64_t through = F * (j + 1) == 64 ? ~0ull : (1ull << (F * (j + 1))) - 1;
                const size_t filled_through = (size_t)_mm_popcnt_u64(mask & through);
                _mm512_storeu_si512((__m512i *)(to + put + filled_through), _mm512_set1_epi8((char)at[b]));
                put += beyond[b];
                _mm512_storeu_si512((__m512i *)(to + put + filled_through),
                                    _mm512_maskz_compress_epi8(mask & ~through, piece_pixels));
            }
        }
        put += (size_t)_mm_popcnt_u64(mask);
    }
    to += put;
    const uint32_t last = at[kWindow - 1] & 0x3Fu;
    c.owed = (runs >> 63) && last > F ? last - F : 0;
    c.owed_by = owed_by;
}

// A window with runs of any length: from run to run, the literals before it
// as one 64-byte piece of the window and the run as one 64-byte piece of its
// value, each written over by the next. A run counted in the last byte is
// put whole here (its value is the next window's first byte).
VGALIB_AVX512 inline void LongRunWindow(const uint8_t *at, __m512i x, uint64_t runs, WindowCarry &c, uint8_t *&to) {
    const __m512i byte_index = ByteIndex();
    uint32_t from = c.value_first;   // the next literal
    _mm512_storeu_si512((__m512i *)to, _mm512_set1_epi8((char)at[0]));
    to += c.owed;
    for (uint64_t m = runs; m != 0; m &= m - 1) {
        const uint32_t r = (uint32_t)__builtin_ctzll(m);
        _mm512_storeu_si512((__m512i *)to, BytesAt(_mm512_add_epi8(byte_index, _mm512_set1_epi8((char)from)), x));
        to += r - from;
        _mm512_storeu_si512((__m512i *)to, _mm512_set1_epi8((char)at[r + 1]));
        to += at[r] & 0x3Fu;
        from = r + 2;
    }
    _mm512_storeu_si512((__m512i *)to, BytesAt(_mm512_add_epi8(byte_index, _mm512_set1_epi8((char)from)), x));
    to += from < kWindow ? kWindow - from : 0;
    c.owed = 0;
    c.owed_by = _mm512_setzero_si512();
}

// The pixels the run counted in the window before still owes, from its
// value at `at`: after it the codes start again at a code.
VGALIB_AVX512 inline void SettleCarry(const uint8_t *&at, WindowCarry &c, uint8_t *&to) {
    if (!c.value_first) return;
    _mm512_storeu_si512((__m512i *)to, _mm512_set1_epi8((char)at[0]));
    to += c.owed;
    at++;
    c = WindowCarry{false, 0, _mm512_setzero_si512()};
}

// A window with at most this many runs of over 16 pixels is decoded in
// 8-place fields too, the longer runs put beside (a plasma's flat patches
// make one or two in a window among some 27 short runs); with more, run by
// run (a paint program's windows are nearly all long runs).
inline constexpr int kFewLongerRuns = 4;

// Sixty-four bytes of the file at a time, end to end. A window of runs of
// up to 8 pixels is decoded in 4-place fields, one of runs of up to 16 in
// 8-place fields, one with a few longer runs in 8-place fields with those
// put beside, one with more run by run; one with a zero-length
// run (which no encoder writes) a code at a time, counting them, after
// which the windows start again from where that left off.
VGALIB_AVX512 inline bool DecodeCodesAvx512(FastCodes &codes) {
    FastCodes s = codes;
    const size_t window_end = s.fast_end > kWindowReach ? s.fast_end - kWindowReach : 0;
    uint8_t *const picture = s.Where;
    uint8_t *to = s.Where + s.k;
    const uint8_t *at = s.at;
    WindowCarry c{false, 0, _mm512_setzero_si512()};
    bool endless = false;
    while (!endless && (size_t)(to - picture) < window_end && (size_t)(s.end - at) >= kWindowRead) {
        const __m512i x = _mm512_loadu_si512((const void *)at);
        const uint64_t high = _mm512_movepi8_mask(_mm512_and_si512(x, _mm512_add_epi8(x, x)));
        // A value first: the codes, and any row of high bytes, start at byte 1.
        const uint64_t runs = c.value_first ? RunStarts(high & ~1ull) : RunStarts(high);
        // A run's length less one; a zero-length run's wraps to 255.
        const __m512i less_one = _mm512_sub_epi8(x, _mm512_set1_epi8((char)0xC1));
        const uint64_t over_16 = _mm512_mask_cmpgt_epu8_mask(runs, less_one, _mm512_set1_epi8(15));
        if (!_mm512_mask_cmpgt_epu8_mask(runs, less_one, _mm512_set1_epi8(7)) && c.owed <= 4) {
            FieldWindow<4>(at, x, runs, c, to);
        } else if (!over_16 && c.owed <= 8) {
            FieldWindow<8>(at, x, runs, c, to);
        } else if (_mm512_mask_cmpeq_epi8_mask(runs, x, _mm512_set1_epi8((char)0xC0)) == 0 &&
                   _mm_popcnt_u64(over_16) <= kFewLongerRuns) {
            FieldWindow<8, true>(at, x, runs, c, to);
        } else if (_mm512_mask_cmpeq_epi8_mask(runs, x, _mm512_set1_epi8((char)0xC0)) == 0) {
            LongRunWindow(at, x, runs, c, to);
        } else {
            SettleCarry(at, c, to);
            s.at = at;
            s.k = (size_t)(to - picture);
            const uint8_t *window_last = at + kWindow;
            while (!endless && s.at < window_last) endless = !DecodeCode(s);
            at = s.at;
            to = picture + s.k;
            continue;
        }
        at += kWindow;
        c.value_first = runs >> 63;
        s.zero_runs = 0;   // every code of the window puts a pixel
    }
    SettleCarry(at, c, to);
    s.at = at;
    s.k = (size_t)(to - picture);
    if (!endless) endless = !DecodeCodesPlain(s);
    codes = s;
    return !endless;
}

inline bool HasAvx512Vbmi2() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") != 0 &&
                                                       __builtin_cpu_supports("avx512bw") != 0 &&
                                                       __builtin_cpu_supports("avx512vbmi") != 0 &&
                                                       __builtin_cpu_supports("avx512vbmi2") != 0 &&
                                                       __builtin_cpu_supports("popcnt") != 0);
    return has;
}
#undef VGALIB_AVX512

inline bool HasSsse3() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") != 0);
    return has;
}
#endif

inline bool DecodeCodes(FastCodes &s) {
#if VGALIB_X86_SIMD
    if (HasAvx512Vbmi2()) return DecodeCodesAvx512(s);
    if (HasSsse3()) return DecodeCodesSsse3(s);
#endif
    return DecodeCodesPlain(s);
}

// Run-length decoding: a byte with both top bits set repeats the next byte
// (its low six bits) times, any other byte is itself. Runs stop at the end.
//
// The stream's pixels go straight to the picture when its lines have no
// pad; while every run fits in the picture and in `Where`, and the block
// holds a whole run, the fast loops decode without any of the checks. They
// may store bytes past the last pixel they decode (a few hundred at most),
// always below the picture's end: the pixels after them are written over them, as every
// byte up to the end is decoded (a stream that ends early fills with 255).
//
// `fast` is the fast loop to use (any of them gives the same pixels).
inline void DecodePixels(BlockReader &r, const PixelLayout &l, uint8_t *Where, size_t WhereSize,
                         bool (*fast)(FastCodes &) = DecodeCodes) {
    const bool straight = l.StreamLine == l.Width;
    const size_t fits = l.Total < WhereSize ? l.Total : WhereSize;
    const size_t fast_end = straight && fits >= 63 ? fits - 63 : 0;  // any run fits below it
    uint32_t i = 0, zero_runs = 0;
    while (i < l.Total) {
        if (i < fast_end && r.end - r.at >= 2) {
            FastCodes s{r.block + r.at, r.block + r.end, Where, i, fast_end, zero_runs};
            const bool endless = !fast(s);
            r.at = (size_t)(s.at - r.block);
            i = (uint32_t)s.k;
            zero_runs = s.zero_runs;
            if (endless) r.Stop();
        }
        if (i >= l.Total) break;
        const uint8_t c = r.Byte();
        uint32_t count = 1;
        uint8_t value = c;
        if ((c & 0xC0) == 0xC0) {
            count = c & 0x3Fu;
            value = r.Byte();
        }
        if (count == 0) {
            if (++zero_runs > kMostZeroRunsInARow) r.Stop();
            continue;
        }
        zero_runs = 0;
        if (count > l.Total - i) count = l.Total - i;
        EmitRun(value, i, count, l, Where, WhereSize);
        i += count;
    }
}

inline uint8_t LoadPcx(const char *Fichero, uint8_t *Where, size_t WhereSize, uint8_t *Palette,
                       uint32_t Offset, bool Sprite) {
    FILE *f = Open(Fichero);
    if (!f) return 0;
    PcxHeader head;
    {
        const std::lock_guard<std::mutex> hold(LoaderGlobals);
        head = PcxHead;  // what a header cut short keeps
    }
    SeekTo(f, Offset);
    BlockReader r(f);
    ReadHeader(r, head);
    DecodePixels(r, Sprite ? SpriteLayout() : PictureLayout(head), Where, WhereSize);
    (void)r.Byte();  // announces the palette (12); its value is not tested
    ReadPalette(r, Palette);
    {
        const std::lock_guard<std::mutex> hold(LoaderGlobals);
        Fp = f;  // its value only: it is closed next
        PcxHead = head;
    }
    fclose(f);
    return 1;
}

}  // namespace vgalib_detail

// A 256-colour PCX picture at byte `Offset` of `Fichero`: xsize*ysize packed
// pixels into `Where`, never more than `WhereSize` bytes, and its palette
// (0..63) into `Palette`. 1 when the file was opened, 0 (nothing changed but
// `Fp`) when it could not be.
inline uint8_t GetPcx(const char *Fichero, uint8_t *Where, uint8_t *Palette, uint32_t Offset,
                      size_t WhereSize) {
    return vgalib_detail::LoadPcx(Fichero, Where, WhereSize, Palette, Offset, false);
}

// The same into a screen: never more than 64000 bytes.
inline uint8_t GetPcx(const char *Fichero, uint8_t *Where, uint8_t *Palette, uint32_t Offset) {
    return GetPcx(Fichero, Where, Palette, Offset, 64000);
}

// An 18x18 PCX picture, whatever its header says: 324 pixels into `Where`.
inline uint8_t GetSpritePcx(const char *Fichero, uint8_t *Where, uint8_t *Palette, uint32_t Offset) {
    return vgalib_detail::LoadPcx(Fichero, Where, 324, Palette, Offset, true);
}

// A raw screen of 64000 bytes at byte `Offset` of `Fichero` into `Where`.
inline uint8_t GetRaw(const char *Fichero, uint8_t *Where, uint32_t Offset) {
    FILE *f = vgalib_detail::Open(Fichero);
    if (!f) return 0;
    if (Offset != 0) vgalib_detail::SeekTo(f, Offset);
    const size_t got = fread(Where, 1, 64000, f);  // a short read keeps the rest of Where
    (void)got;
    vgalib_detail::PublishHandle(f);  // its value only: it is closed next
    fclose(f);
    return 1;
}

#endif  // __cplusplus
#endif
