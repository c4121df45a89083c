// Where the picture goes in a terminal. Each character cell shows two
// picture pixels, one above the other (an upper-half block with its own
// foreground and background), so the terminal is a grid of `cols` by
// 2 * `rows` "half cells". The 4:3 picture is fitted into that grid as
// large as it goes and centred; the rest is the border colour.
//
// Half cells are square when a cell is twice as tall as it is wide, which
// most terminal fonts come close to. When the terminal reports its size in
// pixels too, the real cell shape is used instead.
#ifndef VGA_HOST_TERMINAL_CELL_GEOMETRY_H
#define VGA_HOST_TERMINAL_CELL_GEOMETRY_H

namespace vga {

struct CellLayout {
    int cols = 0, rows = 0;      // the whole terminal, in cells
    int left = 0, width = 0;     // the picture's columns: [left, left + width)
    int top = 0, height = 0;     // its half rows: [top, top + height); half row 2r is the top of row r
};

// How tall a half cell is for its width: 1 for square half cells.
// `xpixel` and `ypixel` are the terminal's size in pixels, 0 when unknown.
double half_cell_aspect(int cols, int rows, int xpixel, int ypixel);

// The picture as large as fits, kept at 4:3 as far as whole cells allow.
// A terminal of no size counts as 80x24.
CellLayout fit_picture(int cols, int rows, double half_cell_aspect);

}  // namespace vga

#endif
