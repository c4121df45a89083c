// One thread draws and shows frames, fading the palette as it goes (one
// entry at a time, and every few frames the whole of it at once, a block of
// 768 bytes); the main thread only polls the keyboard, and tells the drawing
// thread to stop when a key comes.
#include <conio.h>
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <thread>

#include "PALETTE.h"
#include "VGALIB.h"

int main() {
    IniMode(0x13);
    std::atomic<bool> stop{false};
    std::thread drawer([&stop] {
        uint8_t *screen = (uint8_t *)malloc(64000);
        uint8_t palette[768];
        Cls(screen);
        for (int frame = 0; !stop; frame++) {
            Line(0, (int16_t)(frame % 200), 319, (int16_t)(199 - frame % 200), (uint8_t)frame, screen);
            SetCol((uint8_t)frame, (uint8_t)(frame % 64), 0, (uint8_t)(63 - frame % 64));
            if (frame % 4 == 0) {
                for (int i = 0; i < 768; i++) palette[i] = (uint8_t)((i + frame) % 64);
                SetPal(palette);
            }
            WRetrace();
            Flip(screen);
        }
        free(screen);
    });
    unsigned long polls = 0;
    while (!kbhit()) polls++;
    stop = true;
    drawer.join();
    IniMode(3);
    printf("%s", polls > 0 ? "done" : "no polls");
}
