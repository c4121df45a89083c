// A program that shows a few frames in mode 0x13, goes back to text mode,
// says so, and then works (sleeps) for a long time without touching the
// adapter again: a break must still end it at once. It says when it is in
// text mode on stderr.
#include <conio.h>
#include <stdio.h>
#include <time.h>

#include "VGALIB.h"

int main() {
    static uint8_t screen[64000];
    IniMode(0x13);
    for (int16_t frame = 0; frame < 10; frame++) {
        Line(0, (int16_t)(frame * 10), 319, (int16_t)(frame * 10), (uint8_t)(frame + 1), screen);
        WRetrace();
        Flip(screen);
    }
    WRetrace();   // the last picture shown too
    IniMode(3);
    fprintf(stderr, "in text mode\n");
    timespec left{60, 0};   // a signal that returns does not cut the work short
    while (nanosleep(&left, &left) != 0) {
    }
    printf("slept\n");
}
