/* conio's text screen as Turbo C has it: a window (1-based, its top left
 * 1,1) that output stays inside and scrolls within, the attribute text is
 * written in, the cursor, and blocks of cells copied to and from memory.
 *
 * Coordinates given to window, gettext, puttext and movetext are the
 * screen's (1,1 its top left); gotoxy, wherex and wherey are the window's.
 * A request outside the screen or window is ignored (gettext, puttext and
 * movetext return 0 for it).
 *
 * putch, cputs and cprintf (keyboard.h) write at the cursor in the current
 * attribute once the program has used any of these functions in a text
 * mode; before that they go to DOS's output as they always did. '\n' moves
 * down a line and '\r' back to the window's left edge, each alone, as in
 * Turbo C; the window scrolls at its last line while _wscroll is set.
 * Everything goes through the video BIOS, whichever directvideo says.
 * Shared with the adapter library, which defines them: this header maps
 * nothing before main. */
#ifndef VGA_DOS_TEXT_WINDOW_H
#define VGA_DOS_TEXT_WINDOW_H

#include "colors.h"

#ifdef __cplusplus
extern "C" {
#endif

#define BLINK 128

enum text_modes { LASTMODE = -1, BW40 = 0, C40 = 1, BW80 = 2, C80 = 3, MONO = 7, C4350 = 64 };

#define _NOCURSOR 0
#define _SOLIDCURSOR 1
#define _NORMALCURSOR 2

struct text_info {
    unsigned char winleft, wintop, winright, winbottom;
    unsigned char attribute, normattr;
    unsigned char currmode;
    unsigned char screenheight, screenwidth;
    unsigned char curx, cury;
};

extern int directvideo;
extern int _wscroll;

void clrscr(void);
void clreol(void);
void insline(void);
void delline(void);
void gotoxy(int x, int y);
int wherex(void);
int wherey(void);
void window(int left, int top, int right, int bottom);
void textmode(int mode);
void textattr(int attribute);
void textcolor(int colour);
void textbackground(int colour);
void highvideo(void);
void lowvideo(void);
void normvideo(void);
void _setcursortype(int type);
void gettextinfo(struct text_info *info);
/* Turbo C's gettext is the C library's translation lookup on this host
 * (libintl.h, which C++'s <locale> includes): conio's has a name of its
 * own, which the header gives the name gettext, as a macro in C and as an
 * overload in C++, so neither is taken for the other. */
int vga_conio_gettext(int left, int top, int right, int bottom, void *destination);
#ifndef __cplusplus
#define gettext vga_conio_gettext
#endif
int puttext(int left, int top, int right, int bottom, const void *source);
int movetext(int left, int top, int right, int bottom, int destination_left, int destination_top);

#ifdef __cplusplus
}

static inline __attribute__((unused)) int gettext(int left, int top, int right, int bottom, void *destination) {
    return vga_conio_gettext(left, top, right, bottom, destination);
}
#endif

#endif
