/* DJGPP's <sys/farptr.h>: bytes, words and longs of conventional memory by
 * selector and linear address (see sys/movedata.h for what is there). The
 * selector is set aside: there is one, _dos_ds. These reach video memory
 * whether or not the host let it be mapped at 0xA0000. */
#ifndef VGA_DOS_SYS_FARPTR_H
#define VGA_DOS_SYS_FARPTR_H

#include "vga_dos/base.h"

VGA_DOS_INLINE void _farpokeb(unsigned short selector, unsigned long offset, unsigned char value) {
    uint8_t *p = offset < 0x100000ul ? vga_dos_address(offset) : NULL;
    (void)selector;
    if (p) *p = value;
}
VGA_DOS_INLINE unsigned char _farpeekb(unsigned short selector, unsigned long offset) {
    const uint8_t *p = offset < 0x100000ul ? vga_dos_address(offset) : NULL;
    (void)selector;
    return p ? *p : 0;
}
VGA_DOS_INLINE void _farpokew(unsigned short selector, unsigned long offset, unsigned short value) {
    _farpokeb(selector, offset, (unsigned char)value);
    _farpokeb(selector, offset + 1, (unsigned char)(value >> 8));
}
VGA_DOS_INLINE unsigned short _farpeekw(unsigned short selector, unsigned long offset) {
    return (unsigned short)(_farpeekb(selector, offset) | _farpeekb(selector, offset + 1) << 8);
}
VGA_DOS_INLINE void _farpokel(unsigned short selector, unsigned long offset, unsigned long value) {
    _farpokew(selector, offset, (unsigned short)value);
    _farpokew(selector, offset + 2, (unsigned short)(value >> 16));
}
VGA_DOS_INLINE unsigned long _farpeekl(unsigned short selector, unsigned long offset) {
    return (unsigned long)_farpeekw(selector, offset) | (unsigned long)_farpeekw(selector, offset + 2) << 16;
}

/* The "ns" forms use the selector set once with _farsetsel. */
VGA_DOS_INLINE void _farsetsel(unsigned short selector) { (void)selector; }
VGA_DOS_INLINE unsigned short _fargetsel(void) { return 0; }
VGA_DOS_INLINE void _farnspokeb(unsigned long offset, unsigned char value) { _farpokeb(0, offset, value); }
VGA_DOS_INLINE unsigned char _farnspeekb(unsigned long offset) { return _farpeekb(0, offset); }
VGA_DOS_INLINE void _farnspokew(unsigned long offset, unsigned short value) { _farpokew(0, offset, value); }
VGA_DOS_INLINE unsigned short _farnspeekw(unsigned long offset) { return _farpeekw(0, offset); }
VGA_DOS_INLINE void _farnspokel(unsigned long offset, unsigned long value) { _farpokel(0, offset, value); }
VGA_DOS_INLINE unsigned long _farnspeekl(unsigned long offset) { return _farpeekl(0, offset); }

#endif
