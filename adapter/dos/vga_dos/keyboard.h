/* The console's keyboard and text output as conio has them. kbhit tells
 * whether a key waits; getch takes it (a key without a character gives 0,
 * then its scan code); getche also echoes it. The output goes through DOS
 * (int 0x21), so it shows in text mode, not in mode 0x13. */
#ifndef VGA_DOS_KEYBOARD_H
#define VGA_DOS_KEYBOARD_H

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "vga_dos/base.h"

/* C89 headers leave vsnprintf out; the C library has it all the same. */
#if !defined(__cplusplus) && (!defined(__STDC_VERSION__) || __STDC_VERSION__ < 199901L)
int vsnprintf(char *, size_t, const char *, va_list);
#endif

VGA_DOS_INLINE int getch(void) { return vga_getch(); }

VGA_DOS_INLINE int putch(int c) {
    VgaIntRegs r;
    memset(&r, 0, sizeof r);
    r.eax = 0x0200;   /* DOS: print the character in DL */
    r.edx = (unsigned char)c;
    vga_int(0x21, &r);
    return (unsigned char)c;
}

VGA_DOS_INLINE int getche(void) {
    int c = vga_getch();
    if (c != 0) putch(c);
    return c;
}

VGA_DOS_INLINE int cputs(const char *s) {
    for (; *s; s++) putch(*s);
    return 0;
}

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
VGA_DOS_INLINE int cprintf(const char *format, ...) {
    char text[1024];
    int n;
    va_list args;
    va_start(args, format);
    n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    cputs(text);
    return n;
}

#endif
