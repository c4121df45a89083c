// PALETTE: the adapter's 256-entry colour table (the DAC) and the effects
// built on it.
//
// Contract
//   A palette buffer is 768 bytes that the caller owns: 256 entries of red,
//   green, blue, entry n at bytes 3n, 3n + 1, 3n + 2, each a 6-bit DAC
//   intensity 0..63. Nothing here allocates, frees or keeps a pointer to a
//   caller's buffer after it returns. The fades keep a working palette of
//   their own for the length of the call; RPalLeft, RPalRight and GreyPal
//   change the caller's buffer.
//
//   Nothing validates its arguments. Components above 63 go to the DAC as
//   they are (it keeps their low 6 bits), and the fades compare components
//   as unsigned bytes over a fixed 63 steps: a component that starts at v and
//   heads for a target above 63 ends at the lesser of v + 63 and the target.
//
//   Every fade step and every rotation loads the DAC directly after WaitVR,
//   so each load starts at the beginning of a vertical retrace. A palette
//   transfer is not to be interleaved with another one: the DAC index is
//   shared adapter state. Single-threaded.
//
//   The hardware is reached only through the adapter's port operations:
//   0x3DA (retrace status), 0x3C7 / 0x3C8 (DAC read / write index) and 0x3C9
//   (DAC data). This header stands on its own: it needs nothing from VGALIB,
//   and VGALIB needs nothing from it.
//
// Cost
//   SetPal/GetPal: one index write and one 768-byte block transfer.
//   SetCol: four single-byte writes. DelPal: 1024 Outportb calls.
//   WaitVR: busy-waits on port 0x3DA until the next retrace begins.
//   FadeOut/FadeIn: 63 retraces. FadeTo/FadeToCol: 126 retraces.
//   RPalLeft/RPalRight: one retrace. GreyPal: one GetPal.
//
// Usage (with VGALIB's loader and Flip, and kbhit from <conio.h>)
//   uint8_t picture[768], grey[768];
//   GetPcx("picture.pcx", screen, picture, 0);   // its palette, 0..63
//   DelPal(0);                                   // black while it is shown
//   Flip(screen);
//   FadeIn(picture);                             // from black to the picture
//   GreyPal(grey);                               // the grey of what is shown
//   FadeTo(grey);
//   FadeTo(picture);
//   while (!kbhit()) RPalLeft(picture);          // cycles, one step a refresh
//   FadeOut();
#ifndef PALETTE_H
#define PALETTE_H

// The header is C++ (inline variables, namespaces, std::mutex); a C
// compiler is told so in one line, and nothing else of it is read.
#ifndef __cplusplus
#error "PALETTE.h is C++17 (g++, clang++); C programs use the DOS headers: pkg-config vgalib-dos (README: Bringing an old DOS program over)"
#else

#include <stdint.h>
#include <string.h>

#include <vga/adapter.h>

// ---------------------------------------------------------------- ports

inline void Outportb(int16_t port, uint8_t dato) { vga_outb((uint16_t)port, dato); }

inline uint8_t Inportb(int16_t port) { return vga_inb((uint16_t)port); }

// Returns at the leading edge of the next vertical retrace: first lets a
// retrace in progress end, then waits for the next one to begin.
inline void WaitVR() {
    while (Inportb(0x3DA) & 0x08) {
    }
    while (!(Inportb(0x3DA) & 0x08)) {
    }
}

// ---------------------------------------------------------------- DAC access

// The DAC steps to the next entry after every third data byte, so 768 bytes
// from index 0 cover the whole table.
inline void SetPal(const uint8_t *paleta) {
    Outportb(0x3C8, 0);
    vga_outsb(0x3C9, paleta, 768);
}

inline void GetPal(uint8_t *paleta) {
    Outportb(0x3C7, 0);
    vga_insb(0x3C9, paleta, 768);
}

inline void SetCol(uint8_t color, uint8_t r, uint8_t g, uint8_t b) {
    Outportb(0x3C8, color);
    Outportb(0x3C9, r);
    Outportb(0x3C9, g);
    Outportb(0x3C9, b);
}

// The index is written anew before every entry rather than left to step.
inline void DelPal(uint8_t col) {
    for (int a = 0; a < 256; a++) {
        Outportb(0x3C8, (uint8_t)a);
        Outportb(0x3C9, col);
        Outportb(0x3C9, col);
        Outportb(0x3C9, col);
    }
}

// ---------------------------------------------------------------- fades

// The library's own helpers; nothing in here is part of its interface.
namespace palette_detail {

// Enough steps to carry any 6-bit component to any other.
inline constexpr int kFadeSteps = 63;

// The scheme of FadeTo and FadeToCol: from the DAC's palette towards
// `target`, two retraces a step, so these take twice as long as FadeOut and
// FadeIn.
inline void FadeTwiceAsSlowTo(const uint8_t *target) {
    uint8_t work[768];
    GetPal(work);
    for (int step = 0; step < kFadeSteps; step++) {
        for (int i = 0; i < 768; i++) {
            if (work[i] < target[i]) work[i]++;
            if (work[i] > target[i]) work[i]--;
        }
        WaitVR();
        WaitVR();
        SetPal(work);
    }
}

}  // namespace palette_detail

inline void FadeOut() {
    uint8_t work[768];
    GetPal(work);
    for (int step = 0; step < palette_detail::kFadeSteps; step++) {
        for (int i = 0; i < 768; i++)
            if (work[i] > 0) work[i]--;
        WaitVR();
        SetPal(work);
    }
}

// Starts from black without reading the DAC: the old palette stays on the
// screen until the first step's load.
inline void FadeIn(const uint8_t *paleta) {
    uint8_t work[768] = {};
    for (int step = 0; step < palette_detail::kFadeSteps; step++) {
        for (int i = 0; i < 768; i++)
            if (work[i] < paleta[i]) work[i]++;
        WaitVR();
        SetPal(work);
    }
}

inline void FadeTo(const uint8_t *paleta) { palette_detail::FadeTwiceAsSlowTo(paleta); }

inline void FadeToCol(uint8_t col) {
    uint8_t target[768];
    memset(target, col, sizeof target);
    palette_detail::FadeTwiceAsSlowTo(target);
}

// ---------------------------------------------------------------- rotations

// Entry e takes entry e + 1's colour and entry 255 takes entry 0's; after 256
// calls the buffer is back where it started.
inline void RPalLeft(uint8_t *paleta) {
    uint8_t first[3];
    memcpy(first, paleta, 3);
    memmove(paleta, paleta + 3, 255 * 3);
    memcpy(paleta + 255 * 3, first, 3);
    WaitVR();
    SetPal(paleta);
}

// Entry e takes entry e - 1's colour and entry 0 takes entry 255's.
inline void RPalRight(uint8_t *paleta) {
    uint8_t last[3];
    memcpy(last, paleta + 255 * 3, 3);
    memmove(paleta + 3, paleta, 255 * 3);
    memcpy(paleta, last, 3);
    WaitVR();
    SetPal(paleta);
}

// ---------------------------------------------------------------- grey

// Each entry of `pal` becomes the mean of the DAC entry's three components,
// rounded down. The DAC itself is left as it is.
inline void GreyPal(uint8_t *pal) {
    uint8_t work[768];
    GetPal(work);
    for (int e = 0; e < 256; e++) {
        const uint8_t media = (uint8_t)((work[3 * e] + work[3 * e + 1] + work[3 * e + 2]) / 3);
        memset(pal + 3 * e, media, 3);
    }
}

#endif  // __cplusplus
#endif
