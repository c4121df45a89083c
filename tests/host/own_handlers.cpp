// A program that catches SIGINT and SIGUSR1 itself before its first call of
// the adapter, and ends its flame on either as it ends on a key: text mode,
// then a line of its own.
#include <conio.h>
#include <signal.h>
#include <stdio.h>

#include "VGALIB.h"

static volatile sig_atomic_t g_caught = 0;

static void caught(int sig) { g_caught = sig; }

int main() {
    signal(SIGINT, caught);
    signal(SIGUSR1, caught);
    static uint8_t screen[64000];
    IniMode(0x13);
    for (int16_t y = 199; !g_caught && !kbhit(); y = (int16_t)(y == 0 ? 199 : y - 1)) {
        Line(0, y, 319, y, (uint8_t)(y % 15 + 1), screen);
        WRetrace();
        Flip(screen);
    }
    IniMode(3);
    printf("ended by its own handler of signal %d", (int)g_caught);
}
