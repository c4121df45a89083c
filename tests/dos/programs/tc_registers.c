/* REGS.C: Turbo C's two other ways into the BIOS.
 *
 * Mode 13h and back through the pseudo-registers and geninterrupt, the
 * mode read back in AL; the ROM font's address asked with intr and a
 * REGPACK (int 10h AX=1130h, BH=3), and the rows of the letter 'A' read
 * there four ways: a far pointer made of ES:BP, peekb, movedata into a
 * buffer of our own, and the ROM's flat address. Each letter pixel is also
 * drawn big on the screen, in colour 14. */
#include <dos.h>
#include <mem.h>
#include <stdio.h>
#include <string.h>

unsigned char far *screen = (unsigned char far *)0xA0000000L;

int main(void)
{
    struct REGPACK rp;
    unsigned char far *font;
    unsigned char copy[8];
    unsigned char *flat = (unsigned char *)0xFFA6EL;
    int row, bit, same = 1, mode;

    _AX = 0x0013;
    geninterrupt(0x10);
    _AH = 0x0F;
    geninterrupt(0x10);
    mode = _AL;

    memset(&rp, 0, sizeof rp);
    rp.r_ax = 0x1130;
    rp.r_bx = 0x0300;
    intr(0x10, &rp);
    font = (unsigned char far *)MK_FP(rp.r_es, rp.r_bp);
    movedata(rp.r_es, rp.r_bp + 'A' * 8, FP_SEG(copy), FP_OFF(copy), 8);

    for (row = 0; row < 8; row++) {
        unsigned char b = font['A' * 8 + row];
        if (b != peekb(rp.r_es, rp.r_bp + 'A' * 8 + row) || b != copy[row] || b != flat['A' * 8 + row]) same = 0;
        for (bit = 0; bit < 8; bit++)
            if (b & (0x80 >> bit)) {
                int x, y;
                for (y = 0; y < 10; y++)
                    for (x = 0; x < 10; x++) screen[(row * 10 + y) * 320 + bit * 10 + x] = 14;
            }
    }

    _AH = 0x00;   /* wait for a key through the keyboard BIOS */
    geninterrupt(0x16);
    row = _AX;

    _AX = 0x0003;
    geninterrupt(0x10);
    printf("mode %02X, font %04X:%04X, %u bytes a character, rows agree: %s, key %04X\n", mode, rp.r_es, rp.r_bp,
           rp.r_cx, same ? "yes" : "no", row);
    return 0;
}
