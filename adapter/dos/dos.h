/* <dos.h> of Turbo C, Watcom C and DJGPP, over the emulated adapter: the
 * registers and the int86 family, intr and the pseudo-registers with
 * geninterrupt, the ports (DJGPP's inportw / outportw too), far pointers,
 * peek and poke, movedata, delay and the (silent) speaker, and interrupt
 * handlers (vga_dos/vectors.h). See
 * vga_dos/regs.h for how segments and pointers meet on a flat host. */
#ifndef VGA_DOS_DOS_H
#define VGA_DOS_DOS_H

#include "vga_dos/base.h"
#include "vga_dos/movedata.h"
#include "vga_dos/ports.h"
#include "vga_dos/regpack.h"
#include "vga_dos/regs.h"
#include "vga_dos/time.h"
#include "vga_dos/vectors.h"

#endif
