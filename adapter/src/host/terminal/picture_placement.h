// Where a picture of pixels goes in a terminal that draws images: its size
// in the terminal's pixels and the cells it covers, centred, kept at the
// shape it has on a monitor (4:3 for every VGA mode).
#ifndef VGA_HOST_TERMINAL_PICTURE_PLACEMENT_H
#define VGA_HOST_TERMINAL_PICTURE_PLACEMENT_H

#include "contracts/picture.h"
#include "host/terminal/picture_writer.h"

namespace vga {

// A cell's pixels when the terminal does not say: a VT340's.
constexpr int kGuessedCellWidth = 10, kGuessedCellHeight = 20;

struct PicturePlacement {
    int width = 0, height = 0;   // the image, in the terminal's pixels
    int col = 0, row = 0;        // its top left cell, from 0
    int cols = 0, rows = 0;      // the cells it covers (the last ones in part)
    int cell_width = 0, cell_height = 0;   // as used
};

// Enlarged by a whole number across, rows repeated to keep the shape (6
// for 5 at 320x200), as large as fits in the terminal less `spare_rows`
// pixel rows at the bottom and within the largest image the terminal
// takes (0: no limit); a picture larger than the terminal is shrunk to fit.
PicturePlacement enlarge_to_fit(const PictureFormat &format, const TerminalGeometry &terminal, int spare_rows,
                                int largest_width, int largest_height);

// The cells the picture fills as nearly as whole cells allow, for a
// terminal that scales the image itself.
PicturePlacement cells_to_fill(const PictureFormat &format, const TerminalGeometry &terminal);

}  // namespace vga

#endif
