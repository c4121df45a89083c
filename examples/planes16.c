/* PLANES16.C: mode 0x12, 640x480 in 16 colours, drawn the way the VGA's
 * own write mode 2 was meant for: the CPU's byte is a colour, expanded
 * into the four planes, and the bit mask chooses the pixels of the byte
 * it reaches. A read first loads the latches, so the pixels the mask
 * leaves out keep theirs.
 *
 * Bars of the 16 colours, whole bytes at a time (the bit mask only at
 * their ragged ends), then a fan of lines from the centre, a few each
 * refresh. Ends on a key. */
#include <conio.h>
#include <dos.h>
#include <stdlib.h>

#define WIDTH 640
#define HEIGHT 480
#define ROW_BYTES 80

unsigned char far *vga = (unsigned char far *)0xA0000000L;

void set_mode(unsigned char mode)
{
    union REGS r;
    r.h.ah = 0;
    r.h.al = mode;
    int86(0x10, &r, &r);
}

void bit_mask(unsigned char mask) { outport(0x3CE, (mask << 8) | 0x08); }

void wait_retrace(void)
{
    while (inportb(0x3DA) & 0x08) {
    }
    while (!(inportb(0x3DA) & 0x08)) {
    }
}

/* One pixel: the mask picks its bit, the read loads the latches for the
 * other seven, the write puts the colour into the one. */
void dot(int x, int y, unsigned char colour)
{
    unsigned char far *p = vga + y * ROW_BYTES + (x >> 3);
    unsigned char latch;
    bit_mask((unsigned char)(0x80 >> (x & 7)));
    latch = *p;
    *p = colour;
    (void)latch;
}

/* A span of a row: whole bytes with every bit, the ends with their bits. */
void span(int x0, int x1, int y, unsigned char colour)
{
    unsigned char far *p = vga + y * ROW_BYTES;
    int first = x0 >> 3, last = x1 >> 3, b;
    unsigned char left = (unsigned char)(0xFF >> (x0 & 7)), right = (unsigned char)(0xFF << (7 - (x1 & 7)));
    unsigned char latch;
    if (first == last) {
        bit_mask(left & right);
        latch = p[first];
        p[first] = colour;
        (void)latch;
        return;
    }
    bit_mask(left);
    latch = p[first];
    p[first] = colour;
    bit_mask(0xFF);
    for (b = first + 1; b < last; b++) p[b] = colour;
    bit_mask(right);
    latch = p[last];
    p[last] = colour;
    (void)latch;
}

void line(int x0, int y0, int x1, int y1, unsigned char colour)
{
    int dx = abs(x1 - x0), dy = abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx - dy;
    for (;;) {
        int e2;
        dot(x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        e2 = 2 * err;
        if (e2 > -dy) { err -= dy; x0 += sx; }
        if (e2 < dx) { err += dx; y0 += sy; }
    }
}

int main(void)
{
    int c, y, i = 0, n;
    set_mode(0x12);
    outport(0x3CE, 0x0205);   /* write mode 2 */
    outport(0x3CE, 0x0003);   /* replace, no rotation */
    outport(0x3C4, 0x0F02);   /* every plane */
    /* Sixteen bars with slanted ends, a refresh each. */
    for (c = 0; c < 16; c++) {
        for (y = 8 + c * 6; y < 12 + c * 6; y++) span(20 + c * 3 + (y & 3), 619 - c * 5 - (y & 3), y, (unsigned char)c);
        wait_retrace();
    }
    /* The fan: 240 lines from the centre of the lower part to its edge. */
    n = 240;
    while (!kbhit()) {
        if (i < n) {
            int k;
            for (k = 0; k < 4 && i < n; k++, i++) {
                int ex, ey, q = i % 60;
                if (i < 60) { ex = 20 + q * 10; ey = 110; }
                else if (i < 120) { ex = 620; ey = 110 + q * 6; }
                else if (i < 180) { ex = 620 - q * 10; ey = 470; }
                else { ex = 20; ey = 470 - q * 6; }
                line(320, 290, ex, ey, (unsigned char)(1 + i % 15));
            }
        }
        wait_retrace();
    }
    getch();
    bit_mask(0xFF);
    outport(0x3CE, 0x0005);
    set_mode(0x03);
    return 0;
}
