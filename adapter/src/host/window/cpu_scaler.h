// The picture enlarged on the CPU, for windows whose renderer is itself
// software (SDL's software renderer, or GL on a software rasteriser): there
// a GPU-style path costs most of a core, while the same scaling done here
// straight into the window's own pixels costs a few percent.
//
// Two ways of scaling, as VGA_SCALE asks:
//   - sharp: the picture at 4:3 in its place (picture_rect); each screen
//     column and row lies within one picture pixel, or straddles one
//     boundary and is a blend of the two pixels by how much of it each
//     covers: edges stay crisp and every picture row as high as the next
//     within one screen row;
//   - integer: every pixel the same block (integer_rect), no blending.
// The rest of the surface is the border colour.
//
// Work follows change: the horizontal pass is kept per picture row, and a
// frame in which only some rows changed rewrites only the screen rows they
// reach.
#ifndef VGA_HOST_WINDOW_CPU_SCALER_H
#define VGA_HOST_WINDOW_CPU_SCALER_H

#include <cstdint>
#include <vector>

#include "contracts/palette_rgb.h"
#include "host/window/window_geometry.h"

namespace vga {

enum class ScaleMode { Sharp, Integer };

// A screen column's (or row's) source: picture pixel `index`, blended with
// the next one by `weight`/256 (0: the pixel alone).
struct Tap {
    uint16_t index;
    uint16_t weight;
};

// The taps of `out` screen pixels showing `in` picture pixels, `first` of
// them being the first shown (a picture larger than the surface is cut).
// Enlarging, a screen pixel blends by area; shrinking (a tiny window), it
// samples between the two nearest pixels.
std::vector<Tap> sharp_taps(int out, int in, int first, int count);
std::vector<Tap> block_taps(int block, int first, int count);

// Blends two XRGB colours, `w`/256 of b.
inline Rgb32 blend(Rgb32 a, Rgb32 b, uint32_t w) {
    const uint32_t rb = (((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const uint32_t g = (((a & 0x00FF00u) * (256 - w) + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
    return rb | g;
}

class CpuScaler {
public:
    // A surface of `surface` pixels to fill with pictures of `format`; the
    // next draw is whole.
    void set_layout(Size surface, ScaleMode mode, const PictureFormat &format = PictureFormat{});
    Size surface() const { return surface_; }
    const PictureFormat &format() const { return format_; }
    // Where the picture lands (may reach past the surface in integer mode).
    Rect place() const { return place_; }

    // Draws `picture` (the layout's format, in colours) into `dst`, an XRGB8888 surface of
    // the layout's size with rows `pitch` bytes apart. Whole: everything,
    // border included. Otherwise only what picture rows first..last (both
    // included) reach. Returns the screen rows written, [top, bottom).
    struct Rows {
        int top = 0, bottom = 0;
    };
    // `row_borders`, when given, is the border beside each picture row (a
    // program that changes it while the beam draws); above the picture
    // the first row's, below it the last's.
    Rows draw(const Rgb32 *picture, Rgb32 border, void *dst, int pitch, bool whole, int first = 0,
              int last = kMaxRows - 1, const Rgb32 *row_borders = nullptr);

private:
    void scale_row(const Rgb32 *picture, int row);

    Size surface_{0, 0};
    PictureFormat format_{};
    Rect place_{0, 0, 0, 0};
    int x0_ = 0, y0_ = 0;               // the first screen column and row showing the picture
    // A run of screen columns showing one picture pixel as it is (weight
    // 0, `count` columns), or one column blending it with the next.
    struct Span {
        uint16_t index, weight, count;
    };
    std::vector<Tap> cols_, rows_;      // one per visible screen column / row
    std::vector<Span> spans_;           // cols_, as runs
    std::vector<Rgb32> scaled_;         // each picture row after the horizontal pass
};

}  // namespace vga

#endif
