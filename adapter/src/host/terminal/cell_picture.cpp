#include "host/terminal/cell_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vga {

namespace {

// sRGB to 16-bit linear light, and back through a table with an entry for
// every linear value, so a colour that is not mixed comes back exactly.
struct LightTables {
    uint16_t linear[256];
    uint8_t srgb[65536];

    LightTables() {
        for (int s = 0; s < 256; s++) {
            const double v = s / 255.0;
            const double l = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            linear[s] = (uint16_t)std::lround(l * 65535);
        }
        int s = 0;
        for (int l = 0; l < 65536; l++) {
            while (s < 255 && l * 2 >= linear[s] + linear[s + 1]) s++;
            srgb[l] = (uint8_t)s;
        }
    }
};

const LightTables &light() {
    static const LightTables tables;
    return tables;
}

// The shrinking filter: a tent of radius r (area 1) smoothed by a box two
// pixels wide. The tent alone follows the scale; the box makes the response
// vanish at a period of two pixels, so one-pixel stripes (the finest detail
// there is) blend evenly at every scale instead of beating against the
// cells. tent_area2(x) integrates, up to x, the tent's area left of a point.
double tent_area2(double x, double r) {
    if (x <= -r) return 0;
    if (x >= r) return x;
    if (x <= 0) return (x + r) * (x + r) * (x + r) / (6 * r * r);
    return r / 6 + x - (r * r * r - (r - x) * (r - x) * (r - x)) / (6 * r * r);
}

// How much of the filter centred at `centre` falls on source pixel [s, s+1).
double filter_share(int s, double centre, double r) {
    const double x = s - centre;
    return (tent_area2(x + 2, r) - tent_area2(x + 1, r) - tent_area2(x, r) + tent_area2(x - 1, r)) / 2;
}

}  // namespace

CellPicture::Taps CellPicture::make_taps(int from, int to) {
    Taps t;
    const double r = (double)from / to;   // source pixels per target pixel
    for (int i = 0; i < to; i++) {
        t.first.push_back((uint32_t)t.taps.size());
        if (to >= from) {
            // Enlarging: the pixel under the target's centre.
            const int src = std::min(from - 1, (int)(((int64_t)(2 * i + 1) * from) / (2 * to)));
            t.taps.push_back(Tap{(uint16_t)src, 65536});
            continue;
        }
        const double centre = (i + 0.5) * r;
        const int lo = std::max(0, (int)std::floor(centre - r - 1)), hi = std::min(from - 1, (int)std::ceil(centre + r + 1));
        std::vector<double> shares((size_t)(hi - lo + 1));
        double total = 0;
        for (int s = lo; s <= hi; s++) total += shares[s - lo] = std::max(0.0, filter_share(s, centre, r));
        const size_t start = t.taps.size();
        uint32_t given = 0;
        for (int s = lo; s <= hi; s++) {
            const uint32_t w = (uint32_t)(shares[s - lo] / total * 65536);
            if (w == 0) continue;
            t.taps.push_back(Tap{(uint16_t)s, w});
            given += w;
        }
        // Rounding leaves a little over: the largest share takes it, so the
        // weights sum to exactly one and a flat colour stays that colour.
        auto largest = std::max_element(t.taps.begin() + (long)start, t.taps.end(),
                                        [](const Tap &a, const Tap &b) { return a.weight < b.weight; });
        largest->weight += 65536 - given;
    }
    t.first.push_back((uint32_t)t.taps.size());
    return t;
}

CellPicture::CellPicture(const CellLayout &layout) : layout_(layout), scaled_((size_t)layout.width * layout.height) {
    size_for(kMode13Width, kMode13Height);
}

void CellPicture::size_for(int width, int height) {
    picture_width_ = width;
    picture_height_ = height;
    across_ = make_taps(width, layout_.width);
    down_ = make_taps(height, layout_.height);
    rows_.assign((size_t)height * layout_.width * 3, 0);
    changed_.assign((size_t)height, false);
    composed_ = false;
}

// Across: a changed picture row to `width` pixels, in linear light.
void CellPicture::resample_row(const uint8_t *src, const uint16_t (*lin)[3], uint16_t *out) const {
    for (int x = 0; x < layout_.width; x++) {
        uint32_t r = 32768, g = 32768, b = 32768;
        for (uint32_t t = across_.first[x]; t < across_.first[x + 1]; t++) {
            const uint16_t *c = lin[src[across_.taps[t].src]];
            const uint32_t wt = across_.taps[t].weight;
            r += c[0] * wt;
            g += c[1] * wt;
            b += c[2] * wt;
        }
        out[3 * x] = (uint16_t)std::min<uint32_t>(r >> 16, 65535);
        out[3 * x + 1] = (uint16_t)std::min<uint32_t>(g >> 16, 65535);
        out[3 * x + 2] = (uint16_t)std::min<uint32_t>(b >> 16, 65535);
    }
}

// Down: one target row from the resampled rows it covers, back to sRGB.
void CellPicture::resample_column_row(int y, Rgb32 *out, ColourMapper *colours) const {
    const LightTables &lt = light();
    const int w = layout_.width;
    for (int x = 0; x < w; x++) {
        uint32_t r = 32768, g = 32768, b = 32768;
        for (uint32_t t = down_.first[y]; t < down_.first[y + 1]; t++) {
            const uint16_t *c = &rows_[((size_t)down_.taps[t].src * w + x) * 3];
            const uint32_t wt = down_.taps[t].weight;
            r += c[0] * wt;
            g += c[1] * wt;
            b += c[2] * wt;
        }
        const Rgb32 c = rgb32(lt.srgb[std::min<uint32_t>(r >> 16, 65535)], lt.srgb[std::min<uint32_t>(g >> 16, 65535)],
                              lt.srgb[std::min<uint32_t>(b >> 16, 65535)]);
        out[x] = colours ? colours->map(c) : c;
    }
}

// Only the rows that changed since the last picture are resampled again
// (all of them for the first): a program that redraws a few lines a frame
// (the demo's three) costs a few rows' work, not the whole picture's.
void CellPicture::compose(const Picture &p, std::vector<Cell> &cells, ColourMapper *colours) {
    const LightTables &lt = light();
    // Each row through its own palette in linear light; rows that share a
    // palette (all of them, as a rule) share the table.
    const Rgb6 *lin_of = nullptr;
    uint16_t lin[256][3];
    auto use_palette = [&](const Rgb6 *dac) {
        if (dac == lin_of) return;
        Rgb32 rgb[256];
        palette_to_rgb32(dac, rgb);
        for (int i = 0; i < 256; i++) {
            lin[i][0] = lt.linear[red_of(rgb[i])];
            lin[i][1] = lt.linear[green_of(rgb[i])];
            lin[i][2] = lt.linear[blue_of(rgb[i])];
        }
        lin_of = dac;
    };
    if (p.width() != picture_width_ || p.height() != picture_height_) size_for(p.width(), p.height());
    const int w = layout_.width, h = layout_.height;
    for (int y = 0; y < picture_height_; y++) {
        changed_[(size_t)y] = !composed_ || p.row_changed(y);
        if (!changed_[(size_t)y]) continue;
        use_palette(p.palette(y));
        resample_row(p.row_pixels(y), lin, &rows_[(size_t)y * w * 3]);
    }
    composed_ = true;
    for (int y = 0; y < h; y++) {
        bool touched = false;
        for (uint32_t t = down_.first[y]; t < down_.first[y + 1] && !touched; t++) touched = changed_[down_.taps[t].src];
        if (touched) resample_column_row(y, &scaled_[(size_t)y * w], colours);
    }

    // The terminal: border all round, the picture in its place.
    const Rgb6 &b = p.dac[p.border];
    const Rgb32 border_rgb = rgb32(widen6(b[0]), widen6(b[1]), widen6(b[2]));
    const Rgb32 border = colours ? colours->map(border_rgb) : border_rgb;
    cells.assign((size_t)layout_.cols * layout_.rows, Cell{border, border});
    auto at = [&](int x, int half_row) -> Rgb32 {
        const int py = half_row - layout_.top, px = x - layout_.left;
        if (py < 0 || py >= h || px < 0 || px >= w) return border;
        return scaled_[(size_t)py * w + px];
    };
    const int first_row = layout_.top / 2, last_row = (layout_.top + h - 1) / 2;
    for (int r = first_row; r <= last_row && r < layout_.rows; r++)
        for (int x = layout_.left; x < layout_.left + w; x++)
            cells[(size_t)r * layout_.cols + x] = Cell{at(x, 2 * r), at(x, 2 * r + 1)};
}

}  // namespace vga
