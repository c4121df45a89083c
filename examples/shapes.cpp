// Boxes, filled boxes and circles in many colours pile up on the screen, one
// more each frame, until a key is pressed.
#include <conio.h>
#include <stdio.h>
#include <stdlib.h>

#include "VGALIB.h"
#include "shapes_scene.h"

int main() {
    uint8_t *screen = (uint8_t *)malloc(64000);
    if (!screen) {
        printf("No mem");
        return 1;
    }
    IniMode(0x13);
    ShapesScene scene;
    for (uint32_t n = 1; !kbhit(); n++) {
        scene.draw_frame(n, screen);
        WRetrace();
        Flip(screen);
    }
    free(screen);
    IniMode(3);
}
