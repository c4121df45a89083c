/* The console's keyboard and text output as conio has them. kbhit tells
 * whether a key waits; getch takes it (a key without a character gives 0,
 * then its scan code); getche also echoes it. The output goes through DOS
 * (int 0x21), so it shows in text mode, not in mode 0x13. */
#ifndef VGA_DOS_KEYBOARD_H
#define VGA_DOS_KEYBOARD_H

#include <stdarg.h>
#include <stdio.h>

#include "vga_dos/base.h"

VGA_DOS_INLINE int getch(void) { return vga_getch(); }

VGA_DOS_INLINE int putch(int c) {
    VgaIntRegs r = {0x0200, 0, 0, (uint32_t)(unsigned char)c, 0, 0, 0, 0, 0};
    vga_int(0x21, &r);
    return (unsigned char)c;
}

VGA_DOS_INLINE int getche(void) {
    const int c = vga_getch();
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
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    cputs(text);
    return n;
}

#endif
