/* CONIO.C: Turbo C's text window, large model. A line through cputs
 * before the screen is used (DOS's output then); the screen DOS left
 * cleared in yellow on blue, with no mode set, and a title; a window of
 * 21x5 in white on red that six lines scroll in, then a line inserted, one
 * deleted, the end of one cleared, and a blinking green character written
 * in its last cell (which scrolls the window). wherex and wherey are read
 * inside it, the character back with gettext. Then the whole screen again:
 * high, low and normal video, the title copied with gettext and puttext
 * and moved over itself with movetext, what was read written on the last
 * line, the cursor switched off; a key ends it. */
#include <conio.h>

int main(void)
{
    char title[10], cell[2];
    int x, y;

    cputs("before\r\n");
    textbackground(BLUE);
    textcolor(YELLOW);
    clrscr();
    gotoxy(3, 2);
    cputs("Title");

    window(10, 5, 30, 9);
    textattr(0x4F);
    clrscr();
    cprintf("one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix");
    gotoxy(22, 1);           /* outside the window: ignored */
    x = wherex();
    y = wherey();
    gotoxy(1, 2);
    insline();
    gotoxy(1, 4);
    delline();
    gotoxy(3, 1);
    clreol();
    textcolor(LIGHTGREEN + BLINK);
    gotoxy(21, 5);
    putch('!');
    gettext(30, 8, 30, 8, cell);
    textattr(0x4F);
    gotoxy(21, 4);
    putch('!');

    window(1, 1, 80, 25);
    textattr(0x21);
    highvideo();
    gotoxy(1, 12);
    putch('H');
    lowvideo();
    putch('L');
    normvideo();
    putch('N');

    gettext(3, 2, 7, 2, title);
    puttext(50, 2, 54, 2, title);
    movetext(50, 2, 54, 2, 52, 2);

    gotoxy(1, 25);
    cprintf("x=%d y=%d %c%02X", x, y, cell[0], (unsigned char)cell[1]);
    _setcursortype(_NOCURSOR);
    getch();
    return 0;
}
