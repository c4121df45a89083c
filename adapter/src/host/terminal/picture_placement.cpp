#include "host/terminal/picture_placement.h"

#include <algorithm>
#include <cmath>

namespace vga {

namespace {

void cell_size(const TerminalGeometry &t, PicturePlacement &p) {
    p.cell_width = t.cell_width > 0 ? t.cell_width : kGuessedCellWidth;
    p.cell_height = t.cell_height > 0 ? t.cell_height : kGuessedCellHeight;
}

void centre(const TerminalGeometry &t, PicturePlacement &p) {
    p.cols = std::max(1, (p.width + p.cell_width - 1) / p.cell_width);
    p.rows = std::max(1, (p.height + p.cell_height - 1) / p.cell_height);
    p.col = std::max(0, (std::max(t.cols, 1) - p.cols) / 2);
    p.row = std::max(0, (std::max(t.rows, 1) - p.rows) / 2);
}

}  // namespace

PicturePlacement enlarge_to_fit(const PictureFormat &format, const TerminalGeometry &terminal, int spare_rows,
                                int largest_width, int largest_height) {
    PicturePlacement p;
    cell_size(terminal, p);
    int room_w = std::max(1, terminal.cols) * p.cell_width;
    int room_h = std::max(1, std::max(1, terminal.rows) * p.cell_height - spare_rows);
    if (largest_width > 0) room_w = std::min(room_w, largest_width);
    if (largest_height > 0) room_h = std::min(room_h, largest_height);
    const double tall = format.height * format.pixel_shape;   // the picture's height in its own pixel widths
    double scale = std::min(room_w / (double)format.width, room_h / tall);
    if (scale >= 1) scale = std::floor(scale);
    p.width = std::max(1, (int)std::lround(format.width * scale));
    p.height = std::max(1, std::min(room_h, (int)std::lround(tall * scale)));
    centre(terminal, p);
    return p;
}

PicturePlacement cells_to_fill(const PictureFormat &format, const TerminalGeometry &terminal) {
    PicturePlacement p;
    cell_size(terminal, p);
    const int cols = std::max(1, terminal.cols), rows = std::max(1, terminal.rows);
    const double aspect = format.aspect();
    double w = cols * (double)p.cell_width, h = w / aspect;
    if (h > rows * (double)p.cell_height) {
        h = rows * (double)p.cell_height;
        w = h * aspect;
    }
    p.cols = std::clamp((int)std::lround(w / p.cell_width), 1, cols);
    p.rows = std::clamp((int)std::lround(h / p.cell_height), 1, rows);
    p.width = p.cols * p.cell_width;
    p.height = p.rows * p.cell_height;
    p.col = (cols - p.cols) / 2;
    p.row = (rows - p.rows) / 2;
    return p;
}

}  // namespace vga
