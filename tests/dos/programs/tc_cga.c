/* CGA.C: the CGA's graphics modes on a VGA, for Turbo C. With the argument
 * "4": mode 4, palette 0 bright (int 10h AH=0Bh BH=1, then BH=0 with BL
 * bit 4) on a blue background; every pixel stored through B800 and BA00
 * (the odd lines), colour (x / 8 + y / 8) & 3; a line of BIOS pixels XORed
 * in colour 3 across row 100 (AH=0Ch, AL bit 7); "CGA" as teletype in
 * colour 2 on the first row. With "6": mode 6 on a blue background, bit
 * (x / 8 + y / 4) & 1 stored through B800, the BIOS line, and "CGA" as
 * teletype on the last row. Prints what AH=0Dh reads back at four pixels.
 * A key ends it. */
#include <dos.h>
#include <conio.h>
#include <stdio.h>
#include <string.h>

void video(unsigned ax, unsigned bx, unsigned cx, unsigned dx)
{
    union REGS r;
    r.x.ax = ax;
    r.x.bx = bx;
    r.x.cx = cx;
    r.x.dx = dx;
    int86(0x10, &r, &r);
}

int read_pixel(int x, int y)
{
    union REGS r;
    r.h.ah = 0x0D;
    r.h.bh = 0;
    r.x.cx = x;
    r.x.dx = y;
    int86(0x10, &r, &r);
    return r.h.al;
}

int main(int argc, char **argv)
{
    unsigned char far *even = (unsigned char far *)MK_FP(0xB800, 0);
    unsigned char far *odd = (unsigned char far *)MK_FP(0xBA00, 0);
    unsigned char far *bank;
    int four = argc > 1 && strcmp(argv[1], "4") == 0;
    int x, y, shift;
    unsigned char byte;
    const char *s;

    if (four) {
        video(0x0004, 0, 0, 0);
        video(0x0B00, 0x0100, 0, 0);   /* palette 0 */
        video(0x0B00, 0x0011, 0, 0);   /* blue, colours 1-3 bright */
    } else {
        video(0x0006, 0, 0, 0);
        video(0x0B00, 0x0001, 0, 0);   /* blue */
    }
    for (y = 0; y < 200; y++) {
        bank = (y & 1) ? odd : even;
        for (x = 0; x < (four ? 320 : 640); x += four ? 4 : 8) {
            byte = 0;
            if (four) {
                for (shift = 0; shift < 4; shift++)
                    byte |= (unsigned char)((((x + shift) / 8 + y / 8) & 3) << (6 - 2 * shift));
            } else if (((x / 8 + y / 4) & 1) != 0) {
                byte = 0xFF;
            }
            bank[(y >> 1) * 80 + x / (four ? 4 : 8)] = byte;
        }
    }
    for (x = 100; x < 200; x++) video(0x0C83, 0, x, 100);
    video(0x0200, 0, 0, four ? 0x0000 : 0x1800);   /* the cursor: row 0 or 24 */
    for (s = "CGA"; *s; s++) video(0x0E00 | (unsigned char)*s, four ? 2 : 1, 0, 0);
    printf("%d %d %d %d\n", read_pixel(0, 0), read_pixel(9, 0), read_pixel(150, 100), read_pixel(8, 199));
    getch();
    return 0;
}
