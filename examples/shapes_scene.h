// What the shapes example draws, frame by frame: boxes, filled boxes and
// circles in many colours, from a fixed sequence of pseudo-random numbers,
// so that the same frame always holds the same picture.
#ifndef EXAMPLES_SHAPES_SCENE_H
#define EXAMPLES_SHAPES_SCENE_H

#include <stdint.h>

#include "VGALIB.h"

struct ShapesScene {
    uint32_t seed = 12345;

    uint16_t next(uint16_t below) {
        seed = seed * 1103515245u + 12345u;
        return (uint16_t)((seed >> 16) % below);
    }

    static uint16_t upto(int most, int room) { return (uint16_t)(most < room ? most : room); }

    // One shape more on `screen`, inside the screen whatever the numbers.
    void add_shape(uint8_t *screen) {
        const uint8_t colour = (uint8_t)(32 + next(216));   // the hue ramps
        switch (next(3)) {
        case 0: {
            const int16_t x = (int16_t)next(300), y = (int16_t)next(180);
            const int16_t x1 = (int16_t)(x + next(upto(160, 320 - x))), y1 = (int16_t)(y + next(upto(100, 200 - y)));
            Box(x, y, x1, y1, colour, screen);
            break;
        }
        case 1: {
            const int16_t x = (int16_t)next(300), y = (int16_t)next(180);
            const int16_t w = (int16_t)(1 + next(upto(64, 319 - x))), h = (int16_t)(1 + next(upto(40, 199 - y)));
            FillBox(x, y, w, h, colour, screen);
            break;
        }
        default: {
            const int16_t r = (int16_t)(1 + next(60));
            const int16_t x = (int16_t)(r + next((uint16_t)(320 - 2 * r))), y = (int16_t)(r + next((uint16_t)(200 - 2 * r)));
            Circle(x, y, r, colour, screen);
            break;
        }
        }
    }

    // Frame n (from 1): a shape more each frame, and a fresh start every
    // 300 frames.
    void draw_frame(uint32_t n, uint8_t *screen) {
        if (n % 300 == 1) Cls(screen);
        add_shape(screen);
    }
};

#endif
