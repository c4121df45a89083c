// What the raster bars example shows: copper bars behind a picture whose top
// and bottom halves have palettes of their own. Colour 0, the picture's
// background, takes a new value at every line; the eight colours of the
// picture are switched between the two palettes in the middle line.
#ifndef EXAMPLES_RASTERBARS_SCENE_H
#define EXAMPLES_RASTERBARS_SCENE_H

#include <stdint.h>

#include "VGALIB.h"

#include "rasterbars_colours.h"

namespace rasterbars {

// Rings in colours 1..8 on colour 0, in both halves; the four rows about
// the middle are left to colour 0, so the switch there shows nothing half
// done.
inline void draw_picture(uint8_t *screen) {
    Cls(screen);
    for (int half = 0; half < 2; half++) {
        const int16_t top = (int16_t)(half * 102);
        for (int16_t cx = 40; cx < 320; cx += 80)
            for (int16_t r = 4; r <= 39; r += 5) {
                const uint8_t colour = (uint8_t)(1 + (r / 5 + cx / 80) % kPictureColours);
                Circle(cx, (int16_t)(top + 49), r, colour, screen);
                Circle(cx, (int16_t)(top + 49), (int16_t)(r + 1), colour, screen);
            }
    }
}

}  // namespace rasterbars

#endif
