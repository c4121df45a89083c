// Tremolan: a red, yellow and green flame rising from the bottom of the
// screen, one frame per vertical retrace, until a key is pressed.
//
// Three lines are drawn into an off-screen screen that is never cleared, so
// each frame paints over part of the last one and leaves a block of red and
// yellow stripes behind the climbing lines.
#include <conio.h>
#include <stdio.h>
#include <stdlib.h>

#include "VGALIB.h"

int main() {
    vaddr1 = (uint8_t *)malloc(64000);
    if (vaddr1 == NULL) {
        // Without a screen there is nothing to draw into: stop here, and say
        // so in the exit status too.
        printf("No mem");
        return 1;
    }
    IniMode(0x13);
    Cls(vaddr1);
    int16_t k = 0;   // the lines' offset from the bottom: 0, -2, .., -78

    while (!kbhit()) {
        Line(4, (int16_t)(199 + k), 316, (int16_t)(199 + k), 4, vaddr1);
        Line(4, (int16_t)(198 + k), 316, (int16_t)(198 + k), 14, vaddr1);
        Line(4, (int16_t)(197 + k), 316, (int16_t)(197 + k), 2, vaddr1);
        WRetrace();
        Flip(vaddr1);
        k = (int16_t)(k - 2);
        if (k == -80) k = 0;
    }

    free(vaddr1);
    IniMode(3);
    printf("Tremolan xDD CoDe:[Vundrel] : Halvmire");
}
