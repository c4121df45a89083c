/* CONIO40.C: Turbo C's textmode to 40 columns, a window on the screen's
 * right half that a line of text wraps in at its edge, and what
 * gettextinfo says of the screen written on its last line; the cursor
 * switched off. A key ends it. */
#include <conio.h>

int main(void)
{
    struct text_info info;

    textmode(C40);
    textattr(0x1F);
    clrscr();
    window(21, 1, 40, 25);
    textattr(0x2E);
    clrscr();
    cputs("a line that wraps at the edge");
    gettextinfo(&info);
    window(1, 1, 40, 25);
    textattr(0x1F);
    gotoxy(1, 25);
    cprintf("%dx%d mode %d at %d,%d", info.screenwidth, info.screenheight, info.currmode, info.curx, info.cury);
    _setcursortype(_NOCURSOR);
    getch();
    return 0;
}
