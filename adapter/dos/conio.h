/* <conio.h> of Turbo C, Watcom C and DJGPP: kbhit, getch, getche, putch,
 * cputs, cprintf, Turbo C's text window (clrscr, gotoxy, textcolor,
 * window, gettext, ...), and the port functions inp / outp / inpw / outpw
 * as Watcom declares them here. */
#ifndef VGA_DOS_CONIO_H
#define VGA_DOS_CONIO_H

#include "vga_dos/base.h"
#include "vga_dos/keyboard.h"
#include "vga_dos/ports.h"
#include "vga_dos/text_window.h"

#endif
