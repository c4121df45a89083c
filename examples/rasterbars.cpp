// Copper bars: colour 0 changes at every line, in the horizontal blank,
// behind a picture whose top and bottom halves show two palettes, switched
// at the middle line of every refresh, until a key is pressed. Nothing is
// drawn after the start: all the motion is the DAC, changed as the beam
// draws.
#include <conio.h>
#include <stdio.h>
#include <stdlib.h>

#include "PALETTE.h"
#include "VGALIB.h"
#include "rasterbars_scene.h"

using rasterbars::Colour;

static void set_colour(uint8_t index, Colour c) { SetCol(index, c.r, c.g, c.b); }

// The picture's eight entries in one go: 25 bus cycles, less than a line.
static void set_picture_colours(Colour (*colour)(int)) {
    Outportb(0x3C8, 1);
    for (int i = 0; i < rasterbars::kPictureColours; i++) {
        const Colour c = colour(i);
        Outportb(0x3C9, c.r);
        Outportb(0x3C9, c.g);
        Outportb(0x3C9, c.b);
    }
}

// Returns as the beam ends a line's pixels: the horizontal blank begins.
static void wait_blank() {
    while (Inportb(0x3DA) & 1) {
    }
    while (!(Inportb(0x3DA) & 1)) {
    }
}

int main() {
    uint8_t *screen = (uint8_t *)malloc(64000);
    if (!screen) {
        printf("No mem");
        return 1;
    }
    IniMode(0x13);
    rasterbars::draw_picture(screen);
    WRetrace();
    Flip(screen);
    for (uint32_t frame = 0; !kbhit(); frame++) {
        WRetrace();
        // In the vertical blank: the top half's colours and line 0's.
        set_picture_colours(rasterbars::top_colour);
        set_colour(0, rasterbars::bar_colour(frame, 0));
        while (Inportb(0x3DA) & 1) {   // the picture begins
        }
        for (int line = 1; line < rasterbars::kLines; line++) {
            wait_blank();
            set_colour(0, rasterbars::bar_colour(frame, line));
            // The bottom half's colours, while the beam draws the last line
            // of the top half (which shows only colour 0).
            if (line == rasterbars::kSplitLine - 1) set_picture_colours(rasterbars::bottom_colour);
        }
    }
    free(screen);
    IniMode(3);
}
