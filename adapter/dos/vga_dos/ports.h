/* The port functions under each compiler's names: Turbo C's and DJGPP's
 * inportb / outportb and inport / outport (a word: the low byte at the port,
 * the high byte at the next), DJGPP's inportw / outportw (the same word, in
 * its dos.h as in pc.h), Watcom's and Turbo C's inp / outp and inpw / outpw.
 * They reach the adapter's ports one bus cycle per byte. */
#ifndef VGA_DOS_PORTS_H
#define VGA_DOS_PORTS_H

#include "vga_dos/base.h"

VGA_DOS_INLINE unsigned char inportb(unsigned short port) { return vga_inb(port); }
VGA_DOS_INLINE void outportb(unsigned short port, unsigned char value) { vga_outb(port, value); }

VGA_DOS_INLINE unsigned short inport(unsigned short port) {
    const unsigned short lo = vga_inb(port);
    return (unsigned short)(lo | (unsigned short)(vga_inb((unsigned short)(port + 1)) << 8));
}
VGA_DOS_INLINE void outport(unsigned short port, unsigned short value) {
    vga_outb(port, (uint8_t)value);
    vga_outb((unsigned short)(port + 1), (uint8_t)(value >> 8));
}

VGA_DOS_INLINE unsigned short inportw(unsigned short port) { return inport(port); }
VGA_DOS_INLINE void outportw(unsigned short port, unsigned short value) { outport(port, value); }

VGA_DOS_INLINE int inp(unsigned port) { return vga_inb((uint16_t)port); }
VGA_DOS_INLINE int outp(unsigned port, int value) {
    vga_outb((uint16_t)port, (uint8_t)value);
    return value;
}
VGA_DOS_INLINE unsigned inpw(unsigned port) { return inport((unsigned short)port); }
VGA_DOS_INLINE unsigned outpw(unsigned port, unsigned value) {
    outport((unsigned short)port, (unsigned short)value);
    return value;
}

#endif
