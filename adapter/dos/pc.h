/* DJGPP's <pc.h>: the ports by size (inportb / outportb, inportw / outportw
 * from vga_dos/ports.h, inportl / outportl, a long as four bytes from the port up), and the
 * (silent) speaker. */
#ifndef VGA_DOS_PC_H
#define VGA_DOS_PC_H

#include "vga_dos/base.h"
#include "vga_dos/ports.h"
#include "vga_dos/time.h"

VGA_DOS_INLINE unsigned long inportl(unsigned short port) {
    return (unsigned long)inport(port) | (unsigned long)inport((unsigned short)(port + 2)) << 16;
}
VGA_DOS_INLINE void outportl(unsigned short port, unsigned long value) {
    outport(port, (unsigned short)value);
    outport((unsigned short)(port + 2), (unsigned short)(value >> 16));
}

#endif
