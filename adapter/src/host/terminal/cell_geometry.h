// Where the picture goes in a terminal. Each character cell shows two
// picture pixels, one above the other (an upper-half block with its own
// foreground and background), so the terminal is a grid of `cols` by
// 2 * `rows` "half cells". The 4:3 picture is fitted into that grid as
// large as it goes and centred; the rest is the border colour.
//
// Half cells are square when a cell is twice as tall as it is wide, which
// most terminal fonts come close to. When the terminal reports its size in
// pixels too, the real cell shape is used instead.
//
// The cells the display works out and writes one by one (the cell area)
// are never more than kMaxAreaCols x kMaxAreaRows, the picture's own 320
// columns by 200 half rows doubled, whatever size the terminal reports: a
// larger picture shows nothing more, and memory and work stay bounded. In a
// larger terminal the area sits in the middle and the rest is erased to the
// border colour in one go.
#ifndef VGA_HOST_TERMINAL_CELL_GEOMETRY_H
#define VGA_HOST_TERMINAL_CELL_GEOMETRY_H

namespace vga {

constexpr int kMaxAreaCols = 640;
constexpr int kMaxAreaRows = 200;

struct CellLayout {
    int cols = 0, rows = 0;          // the cell area, in cells
    int left = 0, width = 0;         // the picture's columns in the area: [left, left + width)
    int top = 0, height = 0;         // its half rows: [top, top + height); half row 2r is the top of row r
    int term_cols = 0, term_rows = 0;    // the whole terminal
    int area_col = 0, area_row = 0;      // the area's first cell in the terminal

    // Cells of the terminal outside the area.
    bool has_surround() const { return cols < term_cols || rows < term_rows; }
};

// How tall a half cell is for its width: 1 for square half cells.
// `xpixel` and `ypixel` are the terminal's size in pixels, 0 when unknown.
double half_cell_aspect(int cols, int rows, int xpixel, int ypixel);

// The picture as large as fits, kept at 4:3 as far as whole cells allow.
// A terminal of no size counts as 80x24.
CellLayout fit_picture(int cols, int rows, double half_cell_aspect);

}  // namespace vga

#endif
