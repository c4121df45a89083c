// The drawing of Borland's graphics interface on any surface of palette
// indices: the state a program sets (colour, line style, fill, viewport,
// current position, text style) and the shapes drawn with it. The
// surface is the video memory of a mode (planar_surface.h) or, in tests,
// plain memory.
//
// Coordinates are the viewport's: (0, 0) is its top-left corner, and with
// clipping on nothing is drawn outside it (with clipping off, nothing
// outside the screen). Lines, rectangles and polygons' outlines follow the
// write mode (copy or XOR), the line style and the thickness; fills and
// text are always copied.
#ifndef VGA_DOS_BGI_CANVAS_H
#define VGA_DOS_BGI_CANVAS_H

#include <cstdint>
#include <string>
#include <vector>

namespace vga {
namespace bgi {

class Surface {
public:
    virtual ~Surface() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // (x, y) on the surface, always.
    virtual uint8_t get(int x, int y) const = 0;
    virtual void put(int x, int y, uint8_t colour) = 0;
    // A row's run [x0, x1] of one colour; the default puts each pixel.
    virtual void run(int x0, int x1, int y, uint8_t colour) {
        for (int x = x0; x <= x1; x++) put(x, y, colour);
    }
};

struct Viewport {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool clip = true;
};

enum class WriteMode { Copy, Xor };

struct TextStyle {
    int font = 0, direction = 0, size = 1;
    int horizontal = 0, vertical = 2;  // LEFT_TEXT, TOP_TEXT
};

class Canvas {
public:
    // The whole surface as the viewport, everything at its defaults.
    void attach(Surface *surface, int colours);
    void defaults();
    // Another surface of the same size (another page), the state kept.
    void set_surface(Surface *surface) { surface_ = surface; }
    Surface *surface() const { return surface_; }

    // The state.
    int colour = 15;
    int fill_pattern = 1;    // SOLID_FILL
    int fill_colour = 15;
    uint8_t user_fill[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    int line_style = 0;      // SOLID_LINE
    uint16_t user_line = 0xFFFF;
    int thickness = 1;
    WriteMode write_mode = WriteMode::Copy;
    int x = 0, y = 0;        // the current position
    Viewport viewport;
    TextStyle text;
    int aspect_x = 10000, aspect_y = 10000;
    // Where the last arc, circle or ellipse started and ended.
    int arc_x = 0, arc_y = 0, arc_start_x = 0, arc_start_y = 0, arc_end_x = 0, arc_end_y = 0;

    int max_x() const { return surface_ ? surface_->width() - 1 : 0; }
    int max_y() const { return surface_ ? surface_->height() - 1 : 0; }
    int max_colour() const { return colours_ - 1; }
    // The 8x8 rows of a fill pattern.
    const uint8_t *pattern_rows(int pattern) const;
    uint16_t line_pattern() const;

    void set_viewport(const Viewport &v);

    void pixel(int px, int py, int c);
    int read_pixel(int px, int py) const;   // 0 outside the screen
    void line(int x0, int y0, int x1, int y1);
    void rectangle(int l, int t, int r, int b);
    void bar(int l, int t, int r, int b);
    void bar3d(int l, int t, int r, int b, int depth, bool top);
    void ellipse(int cx, int cy, int start, int end, int rx, int ry);
    void fill_ellipse(int cx, int cy, int rx, int ry);
    void sector(int cx, int cy, int start, int end, int rx, int ry);
    void poly(const std::vector<int> &points);        // x, y pairs
    void fill_poly(const std::vector<int> &points);
    void flood(int sx, int sy, int border);
    void clear_viewport();
    // Text at (tx, ty) as the justification places it.
    void text_at(int tx, int ty, const std::string &s);
    int text_width(const std::string &s) const;
    int text_height() const;
    // A circle's vertical radius for its horizontal one, by the aspect.
    int circle_y_radius(int r) const;

    // Images: two 16-bit words, width - 1 and height - 1, then a byte a
    // pixel, row after row.
    static size_t image_size(int l, int t, int r, int b);
    void get_image(int l, int t, int r, int b, uint8_t *to) const;
    void put_image(int l, int t, const uint8_t *from, int op);

private:
    // Absolute, clipped, through the write mode or copied.
    void plot(int ax, int ay, int c, bool copy);
    bool visible(int ax, int ay) const;
    void fill_run(int ax0, int ax1, int ay);   // absolute, in the fill pattern
    void thin_line(int x0, int y0, int x1, int y1, uint16_t pattern, unsigned &bit);
    void ellipse_points(int rx, int ry, std::vector<std::pair<int, int>> &out) const;

    Surface *surface_ = nullptr;
    int colours_ = 16;
};

}  // namespace bgi
}  // namespace vga

#endif
