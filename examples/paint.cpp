// A small paint program with the mouse: hold the left button to draw with a
// round brush in the chosen colour, click a colour in the bar at the bottom
// to choose it, hold the right button to rub out. A key ends it.
//
// It asks the mouse driver (int 0x33) where the mouse is once a refresh and
// draws straight into video memory: the driver's cursor is drawn into the
// picture shown, not into video memory, so the drawing needs no hiding of
// the cursor around it.
#include <conio.h>
#include <stdlib.h>
#include <string.h>

#include <vga/adapter.h>

#include "VGALIB.h"

namespace {

constexpr int16_t kBarTop = 186;          // the colours' bar: 16 swatches of 20 pixels
constexpr int16_t kSwatch = 20;
constexpr uint8_t kBackground = 0, kFrame = 15;

struct Mouse {
    int16_t x, y;   // in mode 0x13's pixels
    uint16_t buttons;
};

VgaIntRegs mouse_call(uint32_t ax, uint32_t cx = 0, uint32_t dx = 0) {
    VgaIntRegs r;
    memset(&r, 0, sizeof r);
    r.eax = ax, r.ecx = cx, r.edx = dx;
    vga_int(0x33, &r);
    return r;
}

Mouse read_mouse() {
    const VgaIntRegs r = mouse_call(0x03);
    // The driver's x runs 0-639 in mode 0x13: two of its columns a pixel.
    return Mouse{(int16_t)((r.ecx & 0xFFFF) / 2), (int16_t)(r.edx & 0xFFFF), (uint16_t)(r.ebx & 0xFFFF)};
}

void draw_bar(uint8_t chosen) {
    FillBox(0, kBarTop, 320, (int16_t)(200 - kBarTop), 8, Video);
    for (int16_t i = 0; i < 16; i++) {
        const int16_t x = (int16_t)(i * kSwatch);
        FillBox((int16_t)(x + 2), (int16_t)(kBarTop + 3), (int16_t)(kSwatch - 4), (int16_t)(200 - kBarTop - 5),
                (uint8_t)i, Video);
        if (i == chosen) Box((int16_t)(x + 1), (int16_t)(kBarTop + 2), (int16_t)(x + kSwatch - 2), 198, kFrame, Video);
    }
}

// A round brush of radius 2, kept above the bar.
void dab(int16_t cx, int16_t cy, uint8_t colour) {
    for (int16_t dy = -2; dy <= 2; dy++)
        for (int16_t dx = -2; dx <= 2; dx++) {
            const int16_t x = (int16_t)(cx + dx), y = (int16_t)(cy + dy);
            if (dx * dx + dy * dy > 5 || x < 0 || x > 319 || y < 0 || y >= kBarTop) continue;
            PutPixel(x, y, colour, Video);
        }
}

// The brush along the way the mouse went since the last refresh.
void stroke(Mouse from, Mouse to, uint8_t colour) {
    const int dx = to.x - from.x, dy = to.y - from.y;
    const int steps = abs(dx) > abs(dy) ? abs(dx) : abs(dy);
    for (int i = 0; i <= steps; i++) {
        const int t = steps ? i : 0, n = steps ? steps : 1;
        dab((int16_t)(from.x + dx * t / n), (int16_t)(from.y + dy * t / n), colour);
    }
}

}  // namespace

int main() {
    IniMode(0x13);
    if (mouse_call(0x00).eax != 0xFFFF) {
        IniMode(3);
        return 1;
    }
    uint8_t colour = 14;
    draw_bar(colour);
    mouse_call(0x08, 0, 199);
    mouse_call(0x01);   // the cursor shown, and never hidden again
    Mouse last = read_mouse();
    while (!kbhit()) {
        const Mouse now = read_mouse();
        const bool was_drawing = (last.buttons & 3) != 0;
        if ((now.buttons & 1) && now.y >= kBarTop) {
            const uint8_t picked = (uint8_t)(now.x / kSwatch);
            if (picked != colour) {
                colour = picked;
                draw_bar(colour);
            }
        } else if (now.buttons & 1) {
            stroke(was_drawing ? last : now, now, colour);
        } else if (now.buttons & 2) {
            stroke(was_drawing ? last : now, now, kBackground);
        }
        last = now;
        WRetrace();
    }
    IniMode(3);
    return 0;
}
