// Balls bounce over a striped background, each drawn with colour 0
// transparent and clipped wherever it hangs over an edge, until a key is
// pressed.
#include <conio.h>
#include <stdio.h>
#include <stdlib.h>

#include "VGALIB.h"
#include "sprites_scene.h"

int main() {
    uint8_t *screen = (uint8_t *)malloc(64000);
    SpritesScene *scene = new SpritesScene;
    if (!screen) {
        printf("No mem");
        return 1;
    }
    IniMode(0x13);
    while (!kbhit()) {
        scene->draw_frame(screen);
        WRetrace();
        Flip(screen);
    }
    delete scene;
    free(screen);
    IniMode(3);
}
