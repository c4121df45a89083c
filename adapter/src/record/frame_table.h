// One colour table for a picture whose rows were scanned with palettes of
// their own (racing the beam), for formats whose frames hold one table of
// 256 colours: the colours the picture shows, each once, and every pixel as
// an index into them. Exact when the picture shows at most 256 distinct
// colours; else the 256 it shows most, and every other colour as the
// nearest of those.
#ifndef VGA_RECORD_FRAME_TABLE_H
#define VGA_RECORD_FRAME_TABLE_H

#include <cstdint>

#include "contracts/picture.h"

namespace vga {

struct FrameTable {
    uint8_t colours[256][3];   // 8-bit red, green, blue; entries past `count` black
    int count;                 // colours in use
    bool exact;                // every pixel shows its own colour
};

// Fills `indices` (one per pixel of `picture`) and `table` for `picture`, through each
// row's palette.
void make_frame_table(const Picture &picture, uint8_t *indices, FrameTable &table);

}  // namespace vga

#endif
