// A picture loaded from a PCX file is faded in from black, turned grey, faded
// to white and out to black, then faded in again and its colours cycled by
// rotating the palette, until a key is pressed.
#include <conio.h>
#include <stdio.h>
#include <stdlib.h>

#include "PALETTE.h"
#include "VGALIB.h"
#include "asset_path.h"

int main() {
    uint8_t *screen = (uint8_t *)malloc(64000);
    if (!screen) {
        printf("No mem");
        return 1;
    }
    uint8_t picture[768], grey[768];
    const std::string file = asset_path("picture.pcx");
    if (!GetPcx(file.c_str(), screen, picture, 0)) {
        printf("Cannot open %s", file.c_str());
        free(screen);
        return 1;
    }
    IniMode(0x13);
    DelPal(0);                  // black before the picture appears
    WRetrace();
    Flip(screen);

    FadeIn(picture);
    if (!kbhit()) {
        GreyPal(grey);
        FadeTo(grey);
    }
    if (!kbhit()) FadeToCol(63);
    if (!kbhit()) FadeOut();
    if (!kbhit()) FadeIn(picture);
    while (!kbhit()) RPalLeft(picture);

    free(screen);
    IniMode(3);
}
