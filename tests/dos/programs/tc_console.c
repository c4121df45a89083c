/* CONSOLE.C: DOS's console before and after the screen is drawn on, for
 * Turbo C.
 *
 * Sets mode 3 and prints a line: nothing is drawn yet, so it goes where
 * standard output goes. Then moves the cursor through the BIOS (drawing
 * on the screen) and prints through the C library and through DOS: on the
 * screen when the console is the screen. Waits for a key. */
#include <dos.h>
#include <conio.h>
#include <stdio.h>

int main(void)
{
    union REGS r;
    struct SREGS s;
    static char dos_text[] = "dos$";

    r.h.ah = 0x00;
    r.h.al = 0x03;
    int86(0x10, &r, &r);
    printf("before\n");

    r.h.ah = 0x02;
    r.h.bh = 0;
    r.h.dh = 2;
    r.h.dl = 0;
    int86(0x10, &r, &r);
    printf("after");
    r.h.ah = 0x09;
    r.x.dx = FP_OFF(dos_text);
    s.ds = FP_SEG(dos_text);
    intdosx(&r, &r, &s);
    getch();
    return 0;
}
