/* delay() waits in emulated time (on VGA_CLOCK=virtual too, so a run stays
 * reproducible); the PC speaker is not emulated: sound() and nosound() are
 * accepted and silent. */
#ifndef VGA_DOS_TIME_H
#define VGA_DOS_TIME_H

#include "vga_dos/base.h"

VGA_DOS_INLINE void delay(unsigned milliseconds) { vga_delay(milliseconds); }
VGA_DOS_INLINE void sound(unsigned frequency) { (void)frequency; }
VGA_DOS_INLINE void nosound(void) {}

#endif
