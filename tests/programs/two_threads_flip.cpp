// Two threads that each draw a screen of their own and show it at the
// retrace, until a key is pressed; the main thread waits for both. Each
// waits for the retrace and polls the keyboard on its own; the copies into
// video memory take turns (two copies at once would be the program's own
// race, with or without an adapter).
#include <conio.h>
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "VGALIB.h"

namespace {

std::atomic<bool> g_done{false};
std::mutex g_video;

void show_frames(uint8_t colour) {
    uint8_t *screen = (uint8_t *)malloc(64000);
    Cls(screen);
    for (int16_t y = 0; !g_done; y = (int16_t)((y + 1) % 200)) {
        LineH(0, y, 320, colour, screen);
        WRetrace();
        {
            std::lock_guard<std::mutex> lock(g_video);
            Flip(screen);
        }
        if (kbhit()) g_done = true;
    }
    free(screen);
}

}  // namespace

int main() {
    IniMode(0x13);
    std::thread a(show_frames, 4), b(show_frames, 14);
    a.join();
    b.join();
    IniMode(3);
    printf("done");
}
