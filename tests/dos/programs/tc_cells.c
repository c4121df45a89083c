/* CELLS.C: a text screen for Turbo C, large model, written straight into
 * B800 through a far pointer: a title in yellow on blue, a frame of double
 * lines in bright white on blue around accented words in white on red, and
 * a row of the sixteen foregrounds on backgrounds of eight. The cursor is
 * put inside the frame and made a block through the CRT controller; then
 * the program waits for a key and ends. */
#include <dos.h>
#include <conio.h>

unsigned char far *screen = (unsigned char far *)0xB8000000L;

void put(int row, int column, unsigned char ch, unsigned char attribute)
{
    screen[(row * 80 + column) * 2] = ch;
    screen[(row * 80 + column) * 2 + 1] = attribute;
}

void text(int row, int column, const char *s, unsigned char attribute)
{
    while (*s) put(row, column++, (unsigned char)*s++, attribute);
}

int main(void)
{
    int i, where;
    text(0, 0, "Cells", 0x1E);
    put(2, 10, 0xC9, 0x1F);
    put(2, 40, 0xBB, 0x1F);
    put(6, 10, 0xC8, 0x1F);
    put(6, 40, 0xBC, 0x1F);
    for (i = 11; i < 40; i++) {
        put(2, i, 0xCD, 0x1F);
        put(6, i, 0xCD, 0x1F);
    }
    for (i = 3; i < 6; i++) {
        put(i, 10, 0xBA, 0x1F);
        put(i, 40, 0xBA, 0x1F);
    }
    /* "Caf\x82 \x81ber Stra\xE1e": cafe, uber, strasse with their accents */
    text(4, 12, "Caf\202 \201ber Stra\341e", 0x4F);
    for (i = 0; i < 16; i++) put(8, i, (unsigned char)('A' + i), (unsigned char)((7 - (i & 7)) << 4 | i));

    where = 4 * 80 + 12;
    outportb(0x3D4, 0x0E);
    outportb(0x3D5, where >> 8);
    outportb(0x3D4, 0x0F);
    outportb(0x3D5, where & 0xFF);
    outportb(0x3D4, 0x0A);
    outportb(0x3D5, 0x00);
    outportb(0x3D4, 0x0B);
    outportb(0x3D5, 0x0F);
    getch();
    return 0;
}
