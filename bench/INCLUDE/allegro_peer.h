// Allegro 4's own sprite and PCX routines on 8-bit memory bitmaps, as the
// peer the benchmarks measure the library against. Kept behind this small
// interface in a file of its own: Allegro's headers define macros (ABS,
// SGN, MID) that clash with the library's names.
#ifndef BENCH_INCLUDE_ALLEGRO_PEER_H
#define BENCH_INCLUDE_ALLEGRO_PEER_H

#include <stdint.h>

namespace allegro_peer {

// Starts Allegro without any hardware (memory bitmaps only); false when it
// cannot be started.
bool Start();

// A 320x200 8-bit memory bitmap and a sprite bitmap of the given size and
// pixels (row after row), both Allegro's own.
struct Bitmaps;
Bitmaps *MakeBitmaps(int sprite_w, int sprite_h, const uint8_t *sprite_pixels);
void FreeBitmaps(Bitmaps *b);

// blit of the whole sprite to (x, y), and draw_sprite (colour 0 transparent,
// clipped to the bitmap).
void Blit(Bitmaps *b, int x, int y);
void DrawSprite(Bitmaps *b, int x, int y);

// load_pcx of the file and destroy_bitmap of what it gave; false when
// Allegro could not read it.
bool LoadPcx(const char *file);

}  // namespace allegro_peer

#endif
