/* <bios.h> of Turbo C (bioskey, biostime, biosequip, biosmemory) and of
 * Microsoft / Watcom C (_bios_keybrd, _bios_timeofday, _bios_equiplist,
 * _bios_memsize), over the keyboard BIOS (int 0x16) and the BIOS clock
 * (int 0x1A) of the emulated PC. The clock counts 18.2065 ticks a second of
 * emulated time since midnight. */
#ifndef VGA_DOS_BIOS_H
#define VGA_DOS_BIOS_H

#include <string.h>

#include "vga_dos/base.h"

VGA_DOS_INLINE VgaIntRegs vga_dos_bios_call(int number, unsigned ax, unsigned cx, unsigned dx) {
    VgaIntRegs r;
    memset(&r, 0, sizeof r);
    r.eax = ax, r.ecx = cx, r.edx = dx;
    vga_int((uint8_t)number, &r);
    return r;
}

/* The keyboard: 0 (or 0x10) waits for a key and takes it, the scan code in
 * the high byte and the character in the low; 1 (0x11) looks without
 * taking: 0 when no key waits; 2 (0x12) the shift flags. */
VGA_DOS_INLINE unsigned vga_dos_keyboard(unsigned cmd) {
    const unsigned ah = cmd & 0xFF;
    VgaIntRegs r = vga_dos_bios_call(0x16, ah << 8, 0, 0);
    if (ah == 0x01 || ah == 0x11) {
        if (r.flags & 0x40) return 0;   /* ZF: no key */
        return (r.eax & 0xFFFF) ? (r.eax & 0xFFFF) : 0xFFFFu;   /* a key of code 0 (Ctrl+Break) is -1 */
    }
    if (ah == 0x02 || ah == 0x12) return r.eax & 0xFF;
    return r.eax & 0xFFFF;
}

VGA_DOS_INLINE int bioskey(int cmd) {
    const unsigned v = vga_dos_keyboard((unsigned)cmd);
    return v == 0xFFFFu ? -1 : (int)v;
}

#define _KEYBRD_READ 0
#define _KEYBRD_READY 1
#define _KEYBRD_SHIFTSTATUS 2
#define _NKEYBRD_READ 0x10
#define _NKEYBRD_READY 0x11
#define _NKEYBRD_SHIFTSTATUS 0x12
VGA_DOS_INLINE unsigned short _bios_keybrd(unsigned cmd) { return (unsigned short)vga_dos_keyboard(cmd); }

/* The clock: ticks since midnight. Reading it gives whether midnight
 * passed since the last read (and clears that); setting it sets the ticks. */
#define _TIME_GETCLOCK 0
#define _TIME_SETCLOCK 1
VGA_DOS_INLINE unsigned short _bios_timeofday(unsigned cmd, long *ticks) {
    if (cmd == _TIME_SETCLOCK) {
        const unsigned long t = (unsigned long)*ticks;
        vga_dos_bios_call(0x1A, 0x0100, (unsigned)(t >> 16) & 0xFFFF, (unsigned)t & 0xFFFF);
        return 0;
    }
    {
        const VgaIntRegs r = vga_dos_bios_call(0x1A, 0x0000, 0, 0);
        *ticks = (long)(((r.ecx & 0xFFFF) << 16) | (r.edx & 0xFFFF));
        return (unsigned short)(r.eax & 0xFF);
    }
}
VGA_DOS_INLINE long biostime(int cmd, long newtime) {
    _bios_timeofday((unsigned)cmd, &newtime);
    return newtime;
}

/* The equipment word and the conventional memory in KiB, as the BIOS data
 * area holds them (int 0x11 and int 0x12 of this PC). */
VGA_DOS_INLINE unsigned vga_dos_bda_word(unsigned offset) {
    const uint8_t *p = vga_dos_address(0x400 + offset);
    return p ? (unsigned)(p[0] | p[1] << 8) : 0;
}
VGA_DOS_INLINE int biosequip(void) { return (int)vga_dos_bda_word(0x10); }
VGA_DOS_INLINE int biosmemory(void) { return (int)vga_dos_bda_word(0x13); }
VGA_DOS_INLINE unsigned short _bios_equiplist(void) { return (unsigned short)vga_dos_bda_word(0x10); }
VGA_DOS_INLINE unsigned short _bios_memsize(void) { return (unsigned short)vga_dos_bda_word(0x13); }

#endif
