/* TEXT.C: the text screen DOS leaves, for Turbo C, large model.
 *
 * Says what it is about to do on standard output, then, with no mode set
 * of its own, writes characters and attributes straight into B800 through
 * a far pointer: a title in yellow on blue, the box-drawing characters
 * whose ninth column differs, and white on red. Hides the cursor through
 * the CRT controller, waits for a key and ends. */
#include <dos.h>
#include <conio.h>
#include <stdio.h>

unsigned char far *screen = (unsigned char far *)0xB8000000L;

void put(int row, int column, unsigned char ch, unsigned char attribute)
{
    screen[(row * 80 + column) * 2] = ch;
    screen[(row * 80 + column) * 2 + 1] = attribute;
}

int main(void)
{
    static const unsigned char lines[] = {0xC4, 0xB3, 0xDB, 0xCD, 0xB0, 0xDF, 0xC0, 0xBF};
    const char *title = "Text";
    int i;

    printf("drawing\n");
    for (i = 0; title[i]; i++) put(0, i, (unsigned char)title[i], 0x1E);
    for (i = 0; i < (int)sizeof lines; i++) put(1, i, lines[i], 0x07);
    put(24, 79, 'Z', 0x4F);
    outportb(0x3D4, 0x0A);
    outportb(0x3D5, 0x20);
    getch();
    return 0;
}
