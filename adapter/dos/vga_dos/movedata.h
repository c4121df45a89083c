/* Turbo C's movedata(source segment, offset, destination segment, offset,
 * bytes). A segment of 16 bits names the emulated PC's memory (segment *
 * 16 + offset: video memory at A000, the BIOS data area at 0040, the ROM at
 * F000); a larger one is FP_SEG of a pointer of the program's own (see
 * vga_dos/regs.h), which with FP_OFF gives the pointer back. DJGPP's
 * movedata(selector, offset, ...) with _dos_ds (0) and a linear offset
 * comes to the same. Memory the PC does not have is read as 0 and takes no
 * writes. */
#ifndef VGA_DOS_MOVEDATA_H
#define VGA_DOS_MOVEDATA_H

#include <string.h>

#include "vga_dos/base.h"

VGA_DOS_INLINE uint8_t *vga_dos_far_address(unsigned segment, unsigned long offset) {
#if defined(__EMSCRIPTEN__)
    /* A page's pointers are 32 bits, so every FP_SEG is 16: the page's rule
     * of MK_FP (vga_dos/regs.h) tells the PC's segments from the program's. */
    return vga_dos_address(((uintptr_t)segment << 16) + offset);
#endif
    if (segment <= 0xFFFFu) {
        const uintptr_t linear = ((uintptr_t)segment << 4) + offset;
        return linear < 0x110000u ? vga_dos_address(linear & 0xFFFFF) : vga_dos_address(linear);
    }
    return (uint8_t *)(((uintptr_t)segment << 16) + offset);
}

VGA_DOS_INLINE void movedata(unsigned source_segment, unsigned source_offset, unsigned destination_segment,
                             unsigned destination_offset, size_t length) {
    const uint8_t *from = vga_dos_far_address(source_segment, source_offset);
    uint8_t *to = vga_dos_far_address(destination_segment, destination_offset);
    if (!to) return;
    if (from) memmove(to, from, length);
    else memset(to, 0, length);
}

#endif
