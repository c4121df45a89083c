/* Watcom C's <i86.h>: the registers and int386 / int86 calls, far
 * pointers, delay, sound and nosound. */
#ifndef VGA_DOS_I86_H
#define VGA_DOS_I86_H

#include "vga_dos/base.h"
#include "vga_dos/regs.h"
#include "vga_dos/time.h"
#include "vga_dos/vectors.h"

#endif
