/* DJGPP's <sys/movedata.h>: copies between the program's memory and
 * conventional memory by linear address: the first megabyte of the
 * emulated PC, video memory at 0xA0000..0xAFFFF among it (see
 * vga_dos_address). A copy is cut at the end of the megabyte; what lies
 * past it reads as 0. */
#ifndef VGA_DOS_SYS_MOVEDATA_H
#define VGA_DOS_SYS_MOVEDATA_H

#include <string.h>

#include "vga_dos/base.h"

/* How many bytes from linear address `a` on lie in one block of the
 * emulated PC's memory (video memory is a block of its own). */
VGA_DOS_INLINE size_t vga_dos_block_room(unsigned long a) {
    if (a < 0xA0000ul) return (size_t)(0xA0000ul - a);
    if (a < 0xB0000ul) return (size_t)(0xB0000ul - a);
    if (a < 0x100000ul) return (size_t)(0x100000ul - a);
    return 0;
}

VGA_DOS_INLINE void dosmemput(const void *buffer, size_t length, unsigned long offset) {
    const unsigned char *from = (const unsigned char *)buffer;
    while (length) {
        const size_t room = vga_dos_block_room(offset);
        const size_t n = length < room ? length : room;
        if (!n) return;
        memcpy(vga_dos_address(offset), from, n);
        from += n, offset += n, length -= n;
    }
}

VGA_DOS_INLINE void dosmemget(unsigned long offset, size_t length, void *buffer) {
    unsigned char *to = (unsigned char *)buffer;
    while (length) {
        const size_t room = vga_dos_block_room(offset);
        const size_t n = length < room ? length : room;
        if (!n) break;
        memcpy(to, vga_dos_address(offset), n);
        to += n, offset += n, length -= n;
    }
    memset(to, 0, length);
}

#endif
