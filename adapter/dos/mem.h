/* Turbo C's <mem.h>: the standard memory functions, and its own movmem
 * (source first), setmem (length before value) and movedata. */
#ifndef VGA_DOS_MEM_H
#define VGA_DOS_MEM_H

#include <string.h>

#include "vga_dos/base.h"
#include "vga_dos/movedata.h"

VGA_DOS_INLINE void movmem(const void *source, void *destination, unsigned length) {
    memmove(destination, source, length);
}
VGA_DOS_INLINE void setmem(void *destination, unsigned length, char value) { memset(destination, value, length); }

#endif
