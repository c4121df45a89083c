/* BARS.C: colour bars for Turbo C, large model.
 *
 * Thirty-two bars in a blue-to-red ramp loaded as one block through the
 * BIOS, a yellow frame drawn by the BIOS one pixel at a time, a white
 * diagonal written through MK_FP. Waits for a key, then says goodbye
 * through DOS and ends with exit code 3. */
#include <dos.h>
#include <conio.h>
#include <stdio.h>

#define FIRST_BAR 16
#define BARS 32

unsigned char far *screen = (unsigned char far *)0xA0000000L;
unsigned char ramp[BARS * 3];

void set_mode(unsigned char mode)
{
    union REGS r;
    r.h.ah = 0x00;
    r.h.al = mode;
    int86(0x10, &r, &r);
}

void set_block(int first, int count, unsigned char far *table)
{
    union REGS r;
    struct SREGS s;
    r.x.ax = 0x1012;
    r.x.bx = first;
    r.x.cx = count;
    r.x.dx = FP_OFF(table);
    s.es = FP_SEG(table);
    int86x(0x10, &r, &r, &s);
}

void set_colour(int index, int red, int green, int blue)
{
    union REGS r;
    r.x.ax = 0x1010;
    r.x.bx = index;
    r.h.dh = red;
    r.h.ch = green;
    r.h.cl = blue;
    int86(0x10, &r, &r);
}

void bios_pixel(int x, int y, int colour)
{
    union REGS r;
    r.h.ah = 0x0C;
    r.h.al = colour;
    r.h.bh = 0;
    r.x.cx = x;
    r.x.dx = y;
    int86(0x10, &r, &r);
}

int bios_read_pixel(int x, int y)
{
    union REGS r;
    r.h.ah = 0x0D;
    r.h.bh = 0;
    r.x.cx = x;
    r.x.dx = y;
    int86(0x10, &r, &r);
    return r.h.al;
}

void say(char far *text)
{
    union REGS r;
    struct SREGS s;
    r.h.ah = 0x09;
    r.x.dx = FP_OFF(text);
    s.ds = FP_SEG(text);
    intdosx(&r, &r, &s);
}

int main(void)
{
    int x, y, i;
    unsigned char far *diagonal = (unsigned char far *)MK_FP(0xA000, 0);
    union REGS r;
    static char bye[] = "Bars done$";
    char line[40];

    set_mode(0x13);
    for (i = 0; i < BARS; i++) {
        ramp[i * 3 + 0] = i * 2;
        ramp[i * 3 + 1] = 0;
        ramp[i * 3 + 2] = 63 - i * 2;
    }
    set_block(FIRST_BAR, BARS, ramp);
    set_colour(1, 63, 63, 0);

    for (y = 0; y < 200; y++)
        for (x = 0; x < 320; x++)
            screen[y * 320 + x] = FIRST_BAR + x / 10;
    for (x = 0; x < 320; x++) {
        bios_pixel(x, 0, 1);
        bios_pixel(x, 199, 1);
    }
    for (y = 0; y < 200; y++) {
        bios_pixel(0, y, 1);
        bios_pixel(319, y, 1);
    }
    for (i = 20; i < 180; i++)
        diagonal[i * 320 + i] = 15;

    getch();
    i = bios_read_pixel(60, 40);
    set_mode(0x03);
    sprintf(line, "pixel %d, key %s. $", i, kbhit() ? "left behind" : "taken");
    say(line);
    say(bye);

    r.x.ax = 0x4C03;
    int86(0x21, &r, &r);
    return 0;
}
