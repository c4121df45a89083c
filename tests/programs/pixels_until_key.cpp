// A program as people write it: random pixels straight into video memory
// until a key is pressed, then the count on standard output.
#include <conio.h>
#include <stdio.h>
#include <stdlib.h>

#include "VGALIB.h"

int main() {
    IniMode(0x13);
    unsigned long pixels = 0;
    uint8_t c = 0;
    while (!kbhit()) {
        PutPixel((int16_t)(rand() % 320), (int16_t)(rand() % 200), c++, Video);
        pixels++;
    }
    IniMode(3);
    printf("%lu\n", pixels);
}
