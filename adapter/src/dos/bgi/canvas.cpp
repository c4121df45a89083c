#include "dos/bgi/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "device/rom_font.h"

namespace vga {
namespace bgi {

namespace {

// The fill patterns by number, 8 rows of 8 pixels, the leftmost in bit 7:
// drawings of what their names say (lines, slashes, hatches, dots).
const uint8_t kPatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EMPTY_FILL: the background
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SOLID_FILL
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LINE_FILL: ---
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LTSLASH_FILL: ///
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // SLASH_FILL: /// thick
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // BKSLASH_FILL: \\\ thick
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // LTBKSLASH_FILL: \\\;
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HATCH_FILL
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHATCH_FILL
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // INTERLEAVE_FILL
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WIDE_DOT_FILL
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CLOSE_DOT_FILL
};

// The line styles' 16-pixel patterns, the first pixel in bit 15.
const uint16_t kLineStyles[4] = {0xFFFF, 0xCCCC, 0xFC30, 0xF8F8};

constexpr double kPi = 3.14159265358979323846;

// An angle in degrees, counterclockwise from three o'clock, in [0, 360).
double angle_of(int dx, int dy) {
    double a = std::atan2(-(double)dy, (double)dx) * 180.0 / kPi;
    return a < 0 ? a + 360.0 : a;
}

// Whether `a` lies on the arc from `start` to `end` (degrees, counter-
// clockwise; an arc of 360 or more is the whole ellipse).
bool on_arc(double a, int start, int end) {
    if (end - start >= 360 || start == end - 360) return true;
    double s = std::fmod((double)start, 360.0), e = std::fmod((double)end, 360.0);
    if (s < 0) s += 360;
    if (e < 0) e += 360;
    if (s <= e) return a >= s && a <= e;
    return a >= s || a <= e;
}

}  // namespace

void Canvas::attach(Surface *surface, int colours) {
    surface_ = surface;
    colours_ = colours;
    defaults();
}

void Canvas::defaults() {
    colour = max_colour();
    fill_pattern = 1;
    fill_colour = max_colour();
    std::memset(user_fill, 0xFF, sizeof user_fill);
    line_style = 0;
    user_line = 0xFFFF;
    thickness = 1;
    write_mode = WriteMode::Copy;
    x = y = 0;
    viewport = Viewport{0, 0, max_x(), max_y(), true};
    text = TextStyle{};
}

const uint8_t *Canvas::pattern_rows(int pattern) const {
    if (pattern == 12) return user_fill;
    return kPatterns[pattern >= 0 && pattern < 12 ? pattern : 1];
}

uint16_t Canvas::line_pattern() const {
    if (line_style == 4) return user_line;
    return kLineStyles[line_style >= 0 && line_style < 4 ? line_style : 0];
}

void Canvas::set_viewport(const Viewport &v) { viewport = v; }

bool Canvas::visible(int ax, int ay) const {
    if (!surface_ || ax < 0 || ay < 0 || ax > max_x() || ay > max_y()) return false;
    if (!viewport.clip) return true;
    return ax >= viewport.left && ax <= viewport.right && ay >= viewport.top && ay <= viewport.bottom;
}

void Canvas::plot(int ax, int ay, int c, bool copy) {
    if (!visible(ax, ay)) return;
    const uint8_t v = (uint8_t)(c & max_colour());
    if (!copy && write_mode == WriteMode::Xor) surface_->put(ax, ay, (uint8_t)(surface_->get(ax, ay) ^ v));
    else surface_->put(ax, ay, v);
}

void Canvas::pixel(int px, int py, int c) { plot(px + viewport.left, py + viewport.top, c, true); }

int Canvas::read_pixel(int px, int py) const {
    const int ax = px + viewport.left, ay = py + viewport.top;
    if (!surface_ || ax < 0 || ay < 0 || ax > max_x() || ay > max_y()) return 0;
    return surface_->get(ax, ay);
}

void Canvas::thin_line(int x0, int y0, int x1, int y1, uint16_t pattern, unsigned &bit) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (pattern & (0x8000u >> (bit & 15))) plot(x0, y0, colour, false);
        bit++;
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// Viewport coordinates; a thick line is three thin ones side by side, across
// the line's longer direction.
void Canvas::line(int x0, int y0, int x1, int y1) {
    const int ox = viewport.left, oy = viewport.top;
    const uint16_t pattern = line_pattern();
    if (thickness < 3) {
        unsigned bit = 0;
        thin_line(x0 + ox, y0 + oy, x1 + ox, y1 + oy, pattern, bit);
        return;
    }
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    for (int k = -1; k <= 1; k++) {
        unsigned bit = 0;
        const int kx = steep ? k : 0, ky = steep ? 0 : k;
        thin_line(x0 + ox + kx, y0 + oy + ky, x1 + ox + kx, y1 + oy + ky, pattern, bit);
    }
}

void Canvas::rectangle(int l, int t, int r, int b) {
    line(l, t, r, t);
    line(r, t, r, b);
    line(r, b, l, b);
    line(l, b, l, t);
}

void Canvas::fill_run(int ax0, int ax1, int ay) {
    if (ax0 > ax1) std::swap(ax0, ax1);
    int lo = 0, hi = max_x();
    if (viewport.clip) {
        if (ay < viewport.top || ay > viewport.bottom) return;
        lo = std::max(lo, viewport.left);
        hi = std::min(hi, viewport.right);
    }
    if (!surface_ || ay < 0 || ay > max_y()) return;
    ax0 = std::max(ax0, lo);
    ax1 = std::min(ax1, hi);
    if (ax0 > ax1) return;
    const uint8_t row = pattern_rows(fill_pattern)[ay & 7];
    const uint8_t fg = (uint8_t)(fill_colour & max_colour());
    if (row == 0xFF || row == 0x00) {
        surface_->run(ax0, ax1, ay, row ? fg : 0);
        return;
    }
    for (int ax = ax0; ax <= ax1; ax++) surface_->put(ax, ay, (row & (0x80 >> (ax & 7))) ? fg : 0);
}

void Canvas::bar(int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    for (int row = t; row <= b; row++) fill_run(l + viewport.left, r + viewport.left, row + viewport.top);
}

void Canvas::bar3d(int l, int t, int r, int b, int depth, bool top) {
    bar(l, t, r, b);
    rectangle(l, t, r, b);
    if (depth <= 0) return;
    const int d = depth, up = depth * 3 / 4;
    if (top) {
        line(l, t, l + d, t - up);
        line(l + d, t - up, r + d, t - up);
    }
    line(r, t, r + d, t - up);
    line(r + d, t - up, r + d, b - up);
    line(r + d, b - up, r, b);
}

int Canvas::circle_y_radius(int r) const {
    return aspect_y ? (int)((long)r * aspect_x / aspect_y) : r;
}

// The points of an ellipse's outline, each once (midpoint algorithm,
// relative to the centre).
void Canvas::ellipse_points(int rx, int ry, std::vector<std::pair<int, int>> &out) const {
    out.clear();
    if (rx <= 0 || ry <= 0) {
        for (int i = -std::max(rx, 0); i <= std::max(rx, 0); i++) out.push_back({i, 0});
        for (int j = -std::max(ry, 0); j <= std::max(ry, 0); j++) out.push_back({0, j});
        return;
    }
    const double a2 = (double)rx * rx, b2 = (double)ry * ry;
    int px = 0, py = ry;
    auto four = [&](int u, int v) {
        out.push_back({u, v});
        out.push_back({-u, v});
        out.push_back({u, -v});
        out.push_back({-u, -v});
    };
    double d = b2 - a2 * ry + 0.25 * a2;
    while (b2 * px < a2 * py) {
        four(px, py);
        if (d < 0) {
            d += b2 * (2 * px + 3);
        } else {
            d += b2 * (2 * px + 3) + a2 * (-2 * py + 2);
            py--;
        }
        px++;
    }
    d = b2 * (px + 0.5) * (px + 0.5) + a2 * (py - 1) * (py - 1) - a2 * b2;
    while (py >= 0) {
        four(px, py);
        if (d > 0) {
            d += a2 * (-2 * py + 3);
        } else {
            d += b2 * (2 * px + 2) + a2 * (-2 * py + 3);
            px++;
        }
        py--;
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void Canvas::ellipse(int cx, int cy, int start, int end, int rx, int ry) {
    std::vector<std::pair<int, int>> pts;
    ellipse_points(rx, ry, pts);
    const int ox = viewport.left + cx, oy = viewport.top + cy;
    for (const auto &p : pts)
        if (on_arc(angle_of(p.first, p.second), start, end)) plot(ox + p.first, oy + p.second, colour, true);
    const double s = start * kPi / 180.0, e = end * kPi / 180.0;
    arc_x = cx;
    arc_y = cy;
    arc_start_x = cx + (int)std::lround(rx * std::cos(s));
    arc_start_y = cy - (int)std::lround(ry * std::sin(s));
    arc_end_x = cx + (int)std::lround(rx * std::cos(e));
    arc_end_y = cy - (int)std::lround(ry * std::sin(e));
}

void Canvas::fill_ellipse(int cx, int cy, int rx, int ry) {
    const int ox = viewport.left + cx, oy = viewport.top + cy;
    for (int j = -ry; j <= ry; j++) {
        const double f = ry ? 1.0 - (double)j * j / ((double)ry * ry) : 1.0;
        const int half = (int)std::floor(rx * std::sqrt(std::max(0.0, f)) + 0.5);
        fill_run(ox - half, ox + half, oy + j);
    }
    ellipse(cx, cy, 0, 360, rx, ry);
}

void Canvas::sector(int cx, int cy, int start, int end, int rx, int ry) {
    const int ox = viewport.left + cx, oy = viewport.top + cy;
    for (int j = -ry; j <= ry; j++)
        for (int i = -rx; i <= rx; i++) {
            const double f = (rx ? (double)i * i / ((double)rx * rx) : 0) + (ry ? (double)j * j / ((double)ry * ry) : 0);
            if (f <= 1.0 && on_arc(angle_of(i, j), start, end)) fill_run(ox + i, ox + i, oy + j);
        }
    ellipse(cx, cy, start, end, rx, ry);
    line(cx, cy, arc_start_x, arc_start_y);
    line(cx, cy, arc_end_x, arc_end_y);
}

void Canvas::poly(const std::vector<int> &points) {
    for (size_t i = 2; i + 1 < points.size(); i += 2) line(points[i - 2], points[i - 1], points[i], points[i + 1]);
}

// Even-odd scanline fill of the polygon (closed if it is not), then its
// outline.
void Canvas::fill_poly(const std::vector<int> &points) {
    std::vector<int> p = points;
    if (p.size() < 4) return;
    if (p[0] != p[p.size() - 2] || p[1] != p[p.size() - 1]) {
        p.push_back(p[0]);
        p.push_back(p[1]);
    }
    int top = p[1], bottom = p[1];
    for (size_t i = 1; i < p.size(); i += 2) {
        top = std::min(top, p[i]);
        bottom = std::max(bottom, p[i]);
    }
    std::vector<int> xs;
    for (int row = top; row <= bottom; row++) {
        xs.clear();
        for (size_t i = 2; i + 1 < p.size(); i += 2) {
            int xa = p[i - 2], ya = p[i - 1], xb = p[i], yb = p[i + 1];
            if (ya == yb) continue;
            if (ya > yb) {
                std::swap(xa, xb);
                std::swap(ya, yb);
            }
            if (row < ya || row >= yb) continue;
            xs.push_back(xa + (int)std::lround((double)(row - ya) * (xb - xa) / (yb - ya)));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            fill_run(xs[k] + viewport.left, xs[k + 1] + viewport.left, row + viewport.top);
    }
    poly(p);
}

// From the seed, every pixel reached without crossing the border colour
// (and not outside the viewport or screen) is filled, once.
void Canvas::flood(int sx, int sy, int border) {
    if (!surface_) return;
    int lo_x = 0, hi_x = max_x(), lo_y = 0, hi_y = max_y();
    if (viewport.clip) {
        lo_x = std::max(lo_x, viewport.left);
        hi_x = std::min(hi_x, viewport.right);
        lo_y = std::max(lo_y, viewport.top);
        hi_y = std::min(hi_y, viewport.bottom);
    }
    const int ax = sx + viewport.left, ay = sy + viewport.top;
    const uint8_t b = (uint8_t)(border & max_colour());
    if (ax < lo_x || ax > hi_x || ay < lo_y || ay > hi_y || surface_->get(ax, ay) == b) return;
    const int w = max_x() + 1;
    std::vector<uint8_t> seen((size_t)w * (max_y() + 1), 0);
    std::vector<std::pair<int, int>> todo{{ax, ay}};
    while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        if (seen[(size_t)py * w + px]) continue;
        int l = px, r = px;
        while (l > lo_x && !seen[(size_t)py * w + l - 1] && surface_->get(l - 1, py) != b) l--;
        while (r < hi_x && !seen[(size_t)py * w + r + 1] && surface_->get(r + 1, py) != b) r++;
        for (int i = l; i <= r; i++) seen[(size_t)py * w + i] = 1;
        for (int ny : {py - 1, py + 1}) {
            if (ny < lo_y || ny > hi_y) continue;
            for (int i = l; i <= r; i++)
                if (!seen[(size_t)ny * w + i] && surface_->get(i, ny) != b) todo.push_back({i, ny});
        }
        fill_run(l, r, py);
    }
}

void Canvas::clear_viewport() {
    if (!surface_) return;
    for (int row = viewport.top; row <= viewport.bottom; row++)
        if (row >= 0 && row <= max_y())
            surface_->run(std::max(0, viewport.left), std::min(max_x(), viewport.right), row, 0);
    x = y = 0;
}

int Canvas::text_width(const std::string &s) const { return (int)s.size() * 8 * text.size; }
int Canvas::text_height() const { return 8 * text.size; }

void Canvas::text_at(int tx, int ty, const std::string &s) {
    const int size = std::max(1, text.size);
    const bool vertical = text.direction == 1;
    const int length = text_width(s), height = text_height();
    // The string's box from the justification: along the text, then across.
    int along = vertical ? ty : tx, across = vertical ? tx : ty;
    if (text.horizontal == 1) along += vertical ? length / 2 : -length / 2;
    if (text.horizontal == 2) along += vertical ? length : -length;
    if (text.vertical == 1) across -= height / 2;    // CENTER_TEXT
    if (text.vertical == 0) across -= height - 1;    // BOTTOM_TEXT: the baseline at y
    const int ox = viewport.left, oy = viewport.top;
    constexpr int kCharacters = (int)(sizeof kRomFont8x8 / 8);
    for (size_t n = 0; n < s.size(); n++) {
        const unsigned char ch = (unsigned char)s[n];
        const uint8_t *glyph = ch < kCharacters ? kRomFont8x8 + ch * 8 : nullptr;
        for (int row = 0; row < 8; row++)
            for (int col = 0; col < 8; col++) {
                if (!glyph || !(glyph[row] & (0x80 >> col))) continue;
                for (int j = 0; j < size; j++)
                    for (int i = 0; i < size; i++) {
                        const int u = (int)n * 8 * size + col * size + i, v = row * size + j;
                        if (vertical) plot(ox + across + v, oy + along - u, colour, true);
                        else plot(ox + along + u, oy + across + v, colour, true);
                    }
            }
    }
}

size_t Canvas::image_size(int l, int t, int r, int b) {
    const size_t w = (size_t)std::abs(r - l) + 1, h = (size_t)std::abs(b - t) + 1;
    return 4 + w * h;
}

void Canvas::get_image(int l, int t, int r, int b, uint8_t *to) const {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    const int w = r - l + 1, h = b - t + 1;
    to[0] = (uint8_t)(w - 1), to[1] = (uint8_t)((w - 1) >> 8);
    to[2] = (uint8_t)(h - 1), to[3] = (uint8_t)((h - 1) >> 8);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) to[4 + (size_t)j * w + i] = (uint8_t)read_pixel(l + i, t + j);
}

void Canvas::put_image(int l, int t, const uint8_t *from, int op) {
    const int w = (from[0] | from[1] << 8) + 1, h = (from[2] | from[3] << 8) + 1;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            const int ax = l + i + viewport.left, ay = t + j + viewport.top;
            if (!surface_ || ax < 0 || ay < 0 || ax > max_x() || ay > max_y()) continue;   // putimage clips to the screen
            const uint8_t src = from[4 + (size_t)j * w + i], old = surface_->get(ax, ay);
            uint8_t v = src;
            switch (op) {
            case 1: v = (uint8_t)(old ^ src); break;
            case 2: v = (uint8_t)(old | src); break;
            case 3: v = (uint8_t)(old & src); break;
            case 4: v = (uint8_t)(~src); break;
            default: break;
            }
            surface_->put(ax, ay, (uint8_t)(v & max_colour()));
        }
}

}  // namespace bgi
}  // namespace vga
