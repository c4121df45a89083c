/* RINGS.C: square rings for Watcom C/386 under a DOS extender.
 *
 * Tries the VESA BIOS first, as programs of the time did, and falls back
 * to mode 13h. Loads a grey ramp into colours 64..127 through the DAC
 * ports, draws square rings round the centre straight into the flat
 * address of video memory, waits for a key, and reports the mode it ran in. */
#include <i86.h>
#include <conio.h>
#include <stdio.h>
#include <stdlib.h>

unsigned char *VGA = (unsigned char *)0xA0000;

int try_vesa(void)
{
    union REGS r;
    r.w.ax = 0x4F02;
    r.w.bx = 0x0101;
    int386(0x10, &r, &r);
    return r.w.ax == 0x004F;
}

void set_mode(int mode)
{
    union REGS r;
    r.w.ax = mode;
    int386(0x10, &r, &r);
}

int get_mode(void)
{
    union REGS r;
    r.h.ah = 0x0F;
    int386(0x10, &r, &r);
    return r.h.al;
}

void set_palette(int i, int red, int green, int blue)
{
    outp(0x3C8, i);
    outp(0x3C9, red);
    outp(0x3C9, green);
    outp(0x3C9, blue);
}

void wait_retrace(void)
{
    while (inp(0x3DA) & 8) ;
    while (!(inp(0x3DA) & 8)) ;
}

int main(void)
{
    int x, y, i, mode;

    if (!try_vesa())
        set_mode(0x13);
    for (i = 0; i < 64; i++)
        set_palette(64 + i, i, i, i);
    wait_retrace();
    for (y = 0; y < 200; y++)
        for (x = 0; x < 320; x++) {
            int dx = abs(x - 160), dy = abs(y - 100);
            int ring = (dx > dy ? dx : dy) % 64;
            VGA[y * 320 + x] = 64 + ring;
        }
    while (!kbhit()) ;
    getch();
    mode = get_mode();
    set_mode(0x03);
    printf("rings in mode %02Xh\n", mode);
    return 0;
}
