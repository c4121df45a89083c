/* FRAMES.C: a frame loop whose only call of the adapter is the key poll.
 *
 * Each frame fills the whole screen, alternately in colours 1 and 2, and
 * polls the keyboard; at the key it goes back to text mode and says how
 * many frames it drew. The picture shown is the frame drawn when the beam
 * passed: a refresh shows one colour, or two with a tear between. */
#include <conio.h>
#include <dos.h>
#include <mem.h>
#include <stdio.h>

int main(void)
{
    unsigned char *screen = (unsigned char *)0xA0000;   /* flat, as under a DOS extender */
    union REGS r;
    long frames = 0;

    r.x.ax = 0x0013;
    int86(0x10, &r, &r);
    while (!kbhit()) {
        memset(screen, frames & 1 ? 2 : 1, 64000u);
        frames++;
    }
    getch();
    r.x.ax = 0x0003;
    int86(0x10, &r, &r);
    printf("%ld frames\n", frames);
    return 0;
}
