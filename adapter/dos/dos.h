/* <dos.h> of Turbo C and Watcom C, over the emulated adapter: the registers
 * and the int86 family, the ports, far pointers, peek and poke, delay and
 * the (silent) speaker. See vga_dos/regs.h for how segments and pointers
 * meet on a flat host. */
#ifndef VGA_DOS_DOS_H
#define VGA_DOS_DOS_H

#include "vga_dos/base.h"
#include "vga_dos/ports.h"
#include "vga_dos/regs.h"
#include "vga_dos/time.h"

#endif
