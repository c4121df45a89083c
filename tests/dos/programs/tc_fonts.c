/* FONTS.C: the ROM's fonts where the BIOS says they are, for Turbo C.
 *
 * Asks int 10h AX=1130h for the 8x8 font's first half (BH=3) and the 8x16
 * font (BH=6), and prints the lines of 'A' read through the far pointers
 * it gives, and the 8x8 font's 'A' read at F000:FA6E by peekb. Then loads
 * the 8x8 font into the text mode (AX=1112h: 50 rows) and writes 'Z' on
 * the last row through B800; waits for a key. */
#include <dos.h>
#include <conio.h>
#include <stdio.h>

void print_glyph(const char *name, unsigned char far *glyph, int lines)
{
    int i;
    printf("%s:", name);
    for (i = 0; i < lines; i++) printf(" %02X", glyph[i]);
    printf("\n");
}

int main(void)
{
    struct REGPACK r;
    unsigned char far *font;
    unsigned char rom[8];
    unsigned char far *screen = (unsigned char far *)MK_FP(0xB800, 0);
    int i;

    r.r_ax = 0x1130;
    r.r_bx = 0x0300;
    intr(0x10, &r);
    font = (unsigned char far *)MK_FP(r.r_es, r.r_bp);
    print_glyph("8x8", font + 'A' * 8, 8);
    printf("rows %d, height %d\n", (r.r_dx & 0xFF) + 1, r.r_cx);
    for (i = 0; i < 8; i++) rom[i] = peekb(0xF000, 0xFA6E + 'A' * 8 + i);
    print_glyph("FA6E", rom, 8);

    r.r_ax = 0x1130;
    r.r_bx = 0x0600;
    intr(0x10, &r);
    font = (unsigned char far *)MK_FP(r.r_es, r.r_bp);
    print_glyph("8x16", font + 'A' * 16, 16);

    r.r_ax = 0x1112;
    r.r_bx = 0;
    intr(0x10, &r);
    screen[49 * 160] = 'Z';
    screen[49 * 160 + 1] = 0x0F;
    r.r_ax = 0x1130;
    r.r_bx = 0x0300;
    intr(0x10, &r);
    printf("rows %d, height %d\n", (r.r_dx & 0xFF) + 1, r.r_cx);
    getch();
    return 0;
}
