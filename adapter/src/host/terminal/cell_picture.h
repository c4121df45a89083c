// The picture as terminal cells: each cell's upper and lower colour, for the
// whole terminal (the border colour outside the picture).
//
// Scaling: an axis that is enlarged takes the nearest pixel, so edges stay
// sharp; an axis that is shrunk (the usual case: 200 rows into a few dozen)
// averages the pixels around each half cell (a tent twice its span, softened
// by a two-pixel box), in linear light, so thin stripes blend into the
// colour the eye sees from afar instead of beating in and out as the
// sampling falls on them.
#ifndef VGA_HOST_TERMINAL_CELL_PICTURE_H
#define VGA_HOST_TERMINAL_CELL_PICTURE_H

#include <cstdint>
#include <vector>

#include "contracts/palette_rgb.h"
#include "host/terminal/cell_geometry.h"
#include "host/terminal/terminal_colours.h"

namespace vga {

// A cell's upper and lower colour: 24-bit as the cell picture makes it, a
// TermColour (the same word, or a palette entry) once mapped for the
// terminal.
struct Cell {
    Rgb32 top, bottom;   // nothing else: rows of cells compare as bytes
    bool operator==(const Cell &o) const { return top == o.top && bottom == o.bottom; }
    bool operator!=(const Cell &o) const { return !(*this == o); }
};
static_assert(sizeof(Cell) == 2 * sizeof(Rgb32), "a Cell has no padding");

class CellPicture {
public:
    explicit CellPicture(const CellLayout &layout);

    const CellLayout &layout() const { return layout_; }

    // Fills `cells` (the layout's area: cols * rows of them, row after
    // row) from `picture`, in the terminal's colours when `colours` is
    // given (else 24-bit). After the first picture only the rows it says
    // changed since the picture composed before are worked on again, so
    // one mapper must serve every call.
    void compose(const Picture &picture, std::vector<Cell> &cells, ColourMapper *colours = nullptr);

private:
    // One source pixel's share of a target pixel, in 1/65536ths.
    struct Tap {
        uint16_t src;
        uint32_t weight;
    };
    struct Taps {
        std::vector<uint32_t> first;   // per target: its first tap; one more entry at the end
        std::vector<Tap> taps;
    };
    static Taps make_taps(int from, int to);
    void resample_row(const uint8_t *src, const uint16_t (*lin)[3], uint16_t *out) const;
    void resample_column_row(int y, Rgb32 *out, ColourMapper *colours) const;
    // Taps and rows for pictures of `width` x `height` (another mode).
    void size_for(int width, int height);

    CellLayout layout_;
    Taps across_, down_;
    int picture_width_ = 0, picture_height_ = 0;   // of the pictures the taps are for
    std::vector<uint16_t> rows_;   // the picture's rows resampled across: its height x width x 3, linear light
    std::vector<Rgb32> scaled_;    // the resampled picture: height x width, in the terminal's colours

    bool composed_ = false;        // a picture was composed: rows_ holds it
    std::vector<bool> changed_;    // the rows the picture being composed changed
};

}  // namespace vga

#endif
