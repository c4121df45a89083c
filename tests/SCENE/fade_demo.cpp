// Test helper: the Tremolan picture, faded out to black and back in.
//
// It draws what the demo shows after 40 frames (the stripes and the green
// line on top), holds it half a second, fades it out, holds black, fades it
// in to the palette it started with, holds it again and returns to text mode.
// Both libraries in one program: VGALIB draws, PALETTE fades.
#include <stdlib.h>

#include "PALETTE.h"
#include "VGALIB.h"

namespace {

void hold(int retraces) {
    for (int i = 0; i < retraces; i++) WaitVR();
}

void draw_flame(uint8_t *screen) {
    for (int16_t k = 0; k > -80; k = (int16_t)(k - 2)) {
        Line(4, (int16_t)(199 + k), 316, (int16_t)(199 + k), 4, screen);
        Line(4, (int16_t)(198 + k), 316, (int16_t)(198 + k), 14, screen);
        Line(4, (int16_t)(197 + k), 316, (int16_t)(197 + k), 2, screen);
    }
}

}  // namespace

int main() {
    uint8_t *screen = (uint8_t *)malloc(64000);
    if (screen == NULL) return 1;
    IniMode(0x13);
    Cls(screen);
    draw_flame(screen);
    WaitVR();
    Flip(screen);
    free(screen);

    uint8_t picture[768];
    GetPal(picture);
    hold(35);
    FadeOut();
    hold(35);
    FadeIn(picture);
    hold(35);
    IniMode(3);
}
