/* KEYS.C: shows what getch gives for each key, for Watcom C/386.
 *
 * Fills the screen with a colour ramp in mode 13h, reads keys with getch
 * until Escape, then lists in text mode what each call returned and
 * whether a key was left waiting. */
#include <i86.h>
#include <conio.h>
#include <stdio.h>

unsigned char *VGA = (unsigned char *)0xA0000;

void set_mode(int mode)
{
    union REGS r;
    r.w.ax = mode;
    int386(0x10, &r, &r);
}

int main(void)
{
    int codes[32], n = 0, c, i, left;

    set_mode(0x13);
    for (i = 0; i < 64000; i++)
        VGA[i] = i / 320;
    do {
        c = getch();
        codes[n++] = c;
    } while (c != 27 && n < 32);
    left = kbhit();
    set_mode(0x03);
    for (i = 0; i < n; i++)
        printf("%d ", codes[i]);
    printf("%s\n", left ? "a key left" : "no key left");
    return 0;
}
