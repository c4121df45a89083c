// See allegro_peer.h.
#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include "allegro_peer.h"

namespace allegro_peer {

struct Bitmaps {
    BITMAP *screen;
    BITMAP *sprite;
};

bool Start() {
    static const bool started = [] {
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return false;
        set_color_depth(8);
        set_color_conversion(COLORCONV_NONE);
        return true;
    }();
    return started;
}

Bitmaps *MakeBitmaps(int sprite_w, int sprite_h, const uint8_t *sprite_pixels) {
    auto *b = new Bitmaps{create_bitmap_ex(8, 320, 200), create_bitmap_ex(8, sprite_w, sprite_h)};
    clear_to_color(b->screen, 1);
    for (int y = 0; y < sprite_h; y++)
        for (int x = 0; x < sprite_w; x++) b->sprite->line[y][x] = sprite_pixels[y * sprite_w + x];
    return b;
}

void FreeBitmaps(Bitmaps *b) {
    destroy_bitmap(b->sprite);
    destroy_bitmap(b->screen);
    delete b;
}

void Blit(Bitmaps *b, int x, int y) { blit(b->sprite, b->screen, 0, 0, x, y, b->sprite->w, b->sprite->h); }

void DrawSprite(Bitmaps *b, int x, int y) { draw_sprite(b->screen, b->sprite, x, y); }

bool LoadPcx(const char *file) {
    PALETTE pal;
    BITMAP *picture = load_pcx(file, pal);
    if (!picture) return false;
    destroy_bitmap(picture);
    return true;
}

}  // namespace allegro_peer
