/* The console's keyboard and text output as conio has them. kbhit tells
 * whether a key waits; getch takes it (a key without a character gives 0,
 * then its scan code); getche also echoes it. The output goes through DOS
 * (int 0x21), so it shows in text mode, not in mode 0x13, until the
 * program uses the text window (text_window.h): from then on it is written
 * into the window's cells, in the current attribute.
 *
 * These are functions of the adapter library, not of this header: a program
 * of the time that calls getch or cprintf without including conio.h (C let
 * it) still links. */
#ifndef VGA_DOS_KEYBOARD_H
#define VGA_DOS_KEYBOARD_H

/* What this header brought before its functions moved into the library:
 * programs that found printf or memset through conio.h still do. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "vga_dos/base.h"

#ifdef __cplusplus
extern "C" {
#endif

int getch(void);
int getche(void);
int putch(int c);
int cputs(const char *s);
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
int cprintf(const char *format, ...);

#ifdef __cplusplus
}
#endif

#endif
