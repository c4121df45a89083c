#include "host/terminal/cell_geometry.h"

#include <algorithm>
#include <cmath>

namespace vga {

double half_cell_aspect(int cols, int rows, int xpixel, int ypixel) {
    if (cols <= 0 || rows <= 0 || xpixel <= 0 || ypixel <= 0) return 1.0;
    const double aspect = ((double)ypixel / rows / 2) / ((double)xpixel / cols);
    // Pixel sizes some terminals report are nonsense; keep to shapes a
    // font can have.
    return std::clamp(aspect, 0.25, 4.0);
}

CellLayout fit_picture(int cols, int rows, double aspect) {
    CellLayout l;
    l.term_cols = cols > 0 ? cols : 80;
    l.term_rows = rows > 0 ? rows : 24;
    l.cols = std::min(l.term_cols, kMaxAreaCols);
    l.rows = std::min(l.term_rows, kMaxAreaRows);
    l.area_col = (l.term_cols - l.cols) / 2;
    l.area_row = (l.term_rows - l.rows) / 2;
    const int half_rows = 2 * l.rows;
    // Width over height is 4:3 on the glass: width / (height * aspect) = 4/3.
    l.width = std::max(1, std::min(l.cols, (int)std::floor(half_rows * aspect * 4.0 / 3.0 + 1e-9)));
    l.height = std::clamp((int)std::lround(l.width * 3.0 / (4.0 * aspect)), 1, half_rows);
    l.left = (l.cols - l.width) / 2;
    l.top = (half_rows - l.height) / 2;
    return l;
}

}  // namespace vga
