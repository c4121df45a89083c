// A program that ends while the adapter is still in mode 0x13: it draws a
// picture, waits for a key and returns from main without going back to text
// mode. The adapter's shut-down at exit must put the host back all the same.
#include <conio.h>

#include "VGALIB.h"

int main() {
    IniMode(0x13);
    for (int y = 0; y < 200; y += 4) Line(0, (int16_t)y, 319, (int16_t)y, (uint8_t)(y % 16), Video);
    while (!kbhit()) WRetrace();
    return 0;
}
