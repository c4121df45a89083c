// The colours of the raster bars example (rasterbars_scene.h): the bars
// behind the picture, line by line, and the two palettes of its halves.
// Integer arithmetic only, so that every machine shows the same bars.
#ifndef EXAMPLES_RASTERBARS_COLOURS_H
#define EXAMPLES_RASTERBARS_COLOURS_H

#include <stdint.h>

namespace rasterbars {

constexpr int kLines = 400;          // the lines the beam draws: each row twice
constexpr int kSplitLine = 200;      // the first line of the bottom half (row 100)
constexpr int kPictureColours = 8;   // entries 1..8
constexpr int kBars = 3;
constexpr int kBarHalf = 24;         // lines from a bar's middle to its edge

struct Colour {
    uint8_t r, g, b;   // 6 bits each
};

// sin(degrees) * 1024, by Bhaskara's approximation (within 0.2%).
inline int sine1024(int degrees) {
    int d = degrees % 360;
    if (d < 0) d += 360;
    const int sign = d < 180 ? 1 : -1;
    const int x = d % 180;
    return sign * 4096 * x * (180 - x) / (40500 - x * (180 - x));
}

// Colour 0 at `line` of frame `frame`: dark blue, with each bar a ramp up
// to its full colour at its middle and down again; where bars meet the
// brighter wins.
inline Colour bar_colour(uint32_t frame, int line) {
    static const Colour hue[kBars] = {{63, 20, 8}, {16, 63, 24}, {40, 28, 63}};
    Colour c{0, 0, 6};
    for (int b = 0; b < kBars; b++) {
        const int middle = kLines / 2 + (kLines / 2 - kBarHalf) * sine1024((int)(frame * 3 % 360) + b * 120) / 1024;
        const int d = line > middle ? line - middle : middle - line;
        if (d >= kBarHalf) continue;
        const int level = 64 * (kBarHalf - d) / kBarHalf;   // 1..64
        const Colour lit{(uint8_t)(hue[b].r * level / 64), (uint8_t)(hue[b].g * level / 64),
                         (uint8_t)(hue[b].b * level / 64)};
        if (lit.r + lit.g + lit.b > c.r + c.g + c.b) c = lit;
    }
    return c;
}

// Entry 1 + i of the top half's palette (warm) and of the bottom's (cool).
inline Colour top_colour(int i) { return Colour{(uint8_t)(28 + 5 * i), (uint8_t)(4 + 7 * i), 2}; }
inline Colour bottom_colour(int i) { return Colour{2, (uint8_t)(12 + 5 * i), (uint8_t)(28 + 5 * i)}; }

}  // namespace rasterbars

#endif
