// What the sprites example draws: balls of several sizes bouncing over a
// striped background. Each ball turns back only when half of it has gone
// past an edge, so the clipped put is seen at every edge and corner. Colour 0
// around each ball is transparent.
#ifndef EXAMPLES_SPRITES_SCENE_H
#define EXAMPLES_SPRITES_SCENE_H

#include <stdint.h>
#include <string.h>

#include "VGALIB.h"

struct Ball {
    int16_t x, y, dx, dy;
    uint8_t size;
    uint8_t hue;     // 0..23: a hue on the default palette's colour wheels
};

struct SpritesScene {
    static const int kBalls = 6;
    Ball balls[kBalls] = {
        {10, 20, 3, 2, 40, 0},     {200, 50, -2, 3, 32, 4},  {100, 150, 4, -1, 24, 8},
        {280, 170, -3, -2, 48, 12}, {160, 10, 1, 4, 16, 16}, {50, 100, -4, -3, 36, 20},
    };
    uint8_t sprites[kBalls][2 + 48 * 48];
    uint8_t background[64000];

    SpritesScene() {
        for (int y = 0; y < 200; y++) LineH(0, (int16_t)y, 320, (uint8_t)(16 + (y / 8) % 16), background);
        for (int i = 0; i < kBalls; i++) make_ball(balls[i].size, balls[i].hue, sprites[i]);
    }

    // A disc shaded from a pale centre to a dark rim: the same hue taken from
    // the default palette's wheels of falling brightness. Drawn with the
    // library into a scratch screen, then cut out as a sprite.
    static void make_ball(uint8_t size, uint8_t hue, uint8_t *sprite) {
        static const uint8_t wheels[5] = {176, 104, 32, 56, 80};   // rim to centre
        static uint8_t scratch[64000];
        memset(scratch, 0, sizeof scratch);
        const int16_t r = (int16_t)(size / 2 - 1), c = (int16_t)(size / 2);
        for (int16_t k = r; k >= 0; k--) {
            const uint8_t colour = (uint8_t)(wheels[(r - k) * 5 / (r + 1)] + hue);
            for (int16_t dy = (int16_t)-k; dy <= k; dy++)
                for (int16_t dx = (int16_t)-k; dx <= k; dx++)
                    if (dx * dx + dy * dy <= k * k) PutPixel((int16_t)(c + dx), (int16_t)(c + dy), colour, scratch);
        }
        GetSprite(0, 0, size, size, scratch, sprite);
    }

    void move(Ball &b) {
        const int16_t half = (int16_t)(b.size / 2);
        b.x = (int16_t)(b.x + b.dx);
        b.y = (int16_t)(b.y + b.dy);
        if (b.x < -half || b.x > 320 - half) b.dx = (int16_t)-b.dx;
        if (b.y < -half || b.y > 200 - half) b.dy = (int16_t)-b.dy;
    }

    // Frame n: the background, every ball at its place, then the balls move.
    void draw_frame(uint8_t *screen) {
        FlipTo(background, screen);
        for (int i = 0; i < kBalls; i++) PutSpriteClipMask(balls[i].x, balls[i].y, sprites[i], screen);
        for (Ball &b : balls) move(b);
    }
};

#endif
