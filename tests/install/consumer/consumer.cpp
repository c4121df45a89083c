// Draws with both libraries until a key, then prints what it saw: enough to
// show the headers, the adapter and the palette all arrived.
#include <conio.h>
#include <stdio.h>

#include "PALETTE.h"
#include "VGALIB.h"

static uint8_t screen[64000];

int main() {
    IniMode(0x13);
    int frames = 0;
    while (!kbhit()) {
        Circle(160, 100, (int16_t)(10 + frames), 14, screen);
        WRetrace();
        Flip(screen);
        frames++;
    }
    uint8_t pal[768];
    GetPal(pal);
    const int vga = ThisVga();
    const int mode = GetMode();
    IniMode(3);
    printf("frames=%d vga=%d mode=0x%02x yellow=%d,%d,%d pixel=%d\n", frames, vga, mode, pal[42], pal[43], pal[44],
           Video[100 * 320 + 160 + 10]);
}
