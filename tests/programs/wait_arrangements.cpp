// The ways programs arrange their reads of the status port around a wait for
// the retrace, each run for a number of waits and then ended:
//   checked      if (!(Inportb(0x3DA) & 8)) WRetrace();
//   loop-first   the wait's first loop written out before it
//   check-frame  a frame loop that draws, checks the port, then waits
//   pulse-work   WRetrace(); while (Inportb(0x3DA) & 8) SetCol(...);
//   line-blanks  every line's blank of the picture waited for (bit 0), the
//                colour 0 changed in it, as raster bars do
//   back-to-back WRetrace(); WRetrace(); ...
// Prints the waits done, and for pulse-work the mean number of colours set
// in a pulse, for line-blanks the lines waited for.
//   wait_arrangements ARRANGEMENT WAITS
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "PALETTE.h"
#include "VGALIB.h"

namespace {

constexpr int kLines = 400;   // blanks in a picture: one after each scanned line

void wait_blank() {
    while (Inportb(0x3DA) & 1) {
    }
    while (!(Inportb(0x3DA) & 1)) {
    }
}

// A frame's drawing between waits: a line, the screen shown, and 2 ms of
// work (longer than the pulse, far shorter than the refresh).
void draw(uint8_t *screen, int frame) {
    LineH(0, 319, (int16_t)(frame % 200), (uint8_t)frame, screen);
    Flip(screen);
    vga_delay(2);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: wait_arrangements ARRANGEMENT WAITS\n");
        return 2;
    }
    const char *how = argv[1];
    const long waits = atol(argv[2]);
    uint8_t *screen = (uint8_t *)malloc(64000);
    if (!screen || waits <= 0) return 2;
    Cls(screen);
    IniMode(0x13);
    WRetrace();
    unsigned long long colours = 0, lines = 0;
    for (long i = 0; i < waits; i++) {
        if (strcmp(how, "checked") == 0) {
            draw(screen, (int)i);
            if (!(Inportb(0x3DA) & 8)) WRetrace();
        } else if (strcmp(how, "loop-first") == 0) {
            draw(screen, (int)i);
            while (Inportb(0x3DA) & 8) {
            }
            WRetrace();
        } else if (strcmp(how, "check-frame") == 0) {
            // Waits only when the frame took less than the time to the
            // retrace: a retrace on already is not waited for again.
            draw(screen, (int)i);
            const bool in_retrace = (Inportb(0x3DA) & 8) != 0;
            if (!in_retrace) {
                while (!(Inportb(0x3DA) & 8)) {
                }
            } else {
                WRetrace();
            }
        } else if (strcmp(how, "pulse-work") == 0) {
            WRetrace();
            while (Inportb(0x3DA) & 8) {
                SetCol(1, (uint8_t)(colours & 63), 0, 0);
                colours++;
            }
        } else if (strcmp(how, "line-blanks") == 0) {
            WRetrace();
            while (Inportb(0x3DA) & 1) {   // the picture begins
            }
            for (int line = 1; line < kLines; line++) {
                wait_blank();
                SetCol(0, (uint8_t)((line + i) & 63), 0, 0);
                lines++;
            }
        } else if (strcmp(how, "back-to-back") == 0) {
            WRetrace();
        } else {
            fprintf(stderr, "wait_arrangements: no arrangement %s\n", how);
            IniMode(3);
            return 2;
        }
    }
    IniMode(3);
    free(screen);
    printf("%ld waits", waits);
    if (colours) printf(", %.1f colours a pulse", (double)colours / (double)waits);
    if (lines) printf(", %llu lines", lines);
    printf("\n");
    return 0;
}
