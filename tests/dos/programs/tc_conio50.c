/* CONIO50.C: Turbo C's textmode(C4350), 50 rows of 8x8 characters on a
 * VGA: the screen cleared in white on blue, a word on its last row, what
 * gettextinfo says of it on the first, the cursor switched off. A key
 * ends it. */
#include <conio.h>

int main(void)
{
    struct text_info info;

    textmode(C4350);
    textattr(0x1F);
    clrscr();
    gotoxy(1, 50);
    cputs("bottom");
    gettextinfo(&info);
    gotoxy(1, 1);
    cprintf("%dx%d", info.screenwidth, info.screenheight);
    _setcursortype(_NOCURSOR);
    getch();
    return 0;
}
