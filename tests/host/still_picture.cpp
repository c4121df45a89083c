// A still picture in 256 colours of its own: pixel (x, y) is colour
// (x + y) mod 256, entry i of the palette (i mod 64, 63 - i mod 64, i / 4).
// It waits for a key at every retrace, then goes back to text mode.
#include <conio.h>

#include "PALETTE.h"
#include "VGALIB.h"

int main() {
    IniMode(0x13);
    uint8_t palette[768];
    for (int i = 0; i < 256; i++) {
        palette[i * 3] = (uint8_t)(i % 64);
        palette[i * 3 + 1] = (uint8_t)(63 - i % 64);
        palette[i * 3 + 2] = (uint8_t)(i / 4);
    }
    SetPal(palette);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) PutPixel((int16_t)x, (int16_t)y, (uint8_t)(x + y), Video);
    while (!kbhit()) WRetrace();
    IniMode(3);
    return 0;
}
