/* DJGPP's <sys/movedata.h>: copies between the program's memory and
 * conventional memory by linear address. Video memory (0xA0000..0xAFFFF)
 * is there; a copy is cut at its end, and the rest of the first megabyte
 * is not emulated: nothing is copied there, and reads from it give 0. */
#ifndef VGA_DOS_SYS_MOVEDATA_H
#define VGA_DOS_SYS_MOVEDATA_H

#include <string.h>

#include "vga_dos/base.h"

/* How many bytes from linear address `a` on are video memory. */
VGA_DOS_INLINE size_t vga_dos_video_room(unsigned long a) {
    return (a >= 0xA0000ul && a < 0xB0000ul) ? (size_t)(0xB0000ul - a) : 0;
}

VGA_DOS_INLINE void dosmemput(const void *buffer, size_t length, unsigned long offset) {
    const size_t room = vga_dos_video_room(offset);
    if (room) memcpy(vga_dos_address(offset), buffer, length < room ? length : room);
}

VGA_DOS_INLINE void dosmemget(unsigned long offset, size_t length, void *buffer) {
    const size_t room = vga_dos_video_room(offset);
    const size_t n = length < room ? length : room;
    if (n) memcpy(buffer, vga_dos_address(offset), n);
    memset((unsigned char *)buffer + n, 0, length - n);
}

#endif
