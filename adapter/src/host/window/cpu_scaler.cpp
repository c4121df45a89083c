#include "host/window/cpu_scaler.h"

#include <algorithm>
#include <cstring>

namespace vga {

std::vector<Tap> sharp_taps(int out, int in, int first, int count) {
    std::vector<Tap> taps((size_t)std::max(0, count));
    for (int k = 0; k < count; k++) {
        const int x = first + k;
        Tap t{0, 0};
        if (out >= in) {
            // Screen pixel x covers [x*in, (x+1)*in) in units of 1/out of a
            // picture pixel: at most one boundary falls inside it.
            const int64_t left = (int64_t)x * in, right = left + in;
            const int64_t i = left / out, boundary = (i + 1) * out;
            t.index = (uint16_t)i;
            if (right > boundary && i + 1 < in) t.weight = (uint16_t)(((right - boundary) * 256 + in / 2) / in);
        } else {
            // Between the two pixels nearest the screen pixel's centre.
            const double centre = (x + 0.5) * in / out - 0.5;
            const int i = std::clamp((int)centre, 0, in - 1);
            t.index = (uint16_t)i;
            if (i + 1 < in) t.weight = (uint16_t)std::clamp((int)((centre - i) * 256 + 0.5), 0, 255);
        }
        taps[(size_t)k] = t;
    }
    return taps;
}

std::vector<Tap> block_taps(int block, int first, int count) {
    std::vector<Tap> taps((size_t)std::max(0, count));
    for (int k = 0; k < count; k++) taps[(size_t)k] = Tap{(uint16_t)((first + k) / block), 0};
    return taps;
}

void CpuScaler::set_layout(Size surface, ScaleMode mode, const PictureFormat &format) {
    surface_ = surface;
    format_ = format;
    place_ = mode == ScaleMode::Integer ? integer_rect(surface, format) : picture_rect(surface);
    x0_ = std::max(0, place_.x);
    y0_ = std::max(0, place_.y);
    const int x1 = std::min(surface.w, place_.x + place_.w), y1 = std::min(surface.h, place_.y + place_.h);
    const int cols = std::max(0, x1 - x0_), rows = std::max(0, y1 - y0_);
    if (mode == ScaleMode::Integer) {
        const Size k = integer_factors(surface, format);
        cols_ = block_taps(k.w, x0_ - place_.x, cols);
        rows_ = block_taps(k.h, y0_ - place_.y, rows);
    } else {
        cols_ = sharp_taps(place_.w, format.width, x0_ - place_.x, cols);
        rows_ = sharp_taps(place_.h, format.height, y0_ - place_.y, rows);
    }
    spans_.clear();
    for (const Tap &t : cols_) {
        if (!t.weight && !spans_.empty() && !spans_.back().weight && spans_.back().index == t.index)
            spans_.back().count++;
        else
            spans_.push_back(Span{t.index, t.weight, 1});
    }
    scaled_.assign((size_t)format.height * cols_.size(), 0);
}

void CpuScaler::scale_row(const Rgb32 *picture, int row) {
    const Rgb32 *src = picture + (size_t)row * (size_t)format_.width;
    Rgb32 *out = scaled_.data() + (size_t)row * cols_.size();
    for (const Span &s : spans_) {
        if (s.weight) {
            *out++ = blend(src[s.index], src[s.index + 1], s.weight);
        } else {
            const Rgb32 c = src[s.index];
            for (int k = 0; k < s.count; k++) *out++ = c;
        }
    }
}

CpuScaler::Rows CpuScaler::draw(const Rgb32 *picture, Rgb32 border, void *dst, int pitch, bool whole, int first,
                                int last, const Rgb32 *row_borders) {
    const int height = format_.height;
    if (whole) {
        first = 0;
        last = height - 1;
    }
    first = std::max(first, 0);
    last = std::min(last, height - 1);
    if (first > last && !whole) return Rows{};
    for (int row = first; row <= last; row++) scale_row(picture, row);

    auto *bytes = static_cast<uint8_t *>(dst);
    auto line = [&](int y) { return reinterpret_cast<Rgb32 *>(bytes + (size_t)y * pitch); };
    const int cols = (int)cols_.size();
    if (whole) {
        for (int y = 0; y < surface_.h; y++) {
            Rgb32 *l = line(y);
            const bool picture_row = y >= y0_ && y < y0_ + (int)rows_.size();
            Rgb32 b = border;
            if (row_borders) b = picture_row ? row_borders[rows_[(size_t)(y - y0_)].index]
                                             : row_borders[y < y0_ ? 0 : height - 1];
            if (!picture_row) {
                std::fill(l, l + surface_.w, b);
            } else {
                std::fill(l, l + x0_, b);
                std::fill(l + x0_ + cols, l + surface_.w, b);
            }
        }
    }
    // Screen rows reading any of the changed picture rows (through either
    // of their taps); taps only grow down the screen.
    Rows written{surface_.h, 0};
    const size_t row_bytes = (size_t)cols * sizeof(Rgb32);
    for (size_t k = 0; k < rows_.size(); k++) {
        const Tap t = rows_[k];
        const int reach = t.weight ? t.index + 1 : t.index;
        if (reach < first) continue;
        if (t.index > last) break;
        const int y = y0_ + (int)k;
        Rgb32 *out = line(y) + x0_;
        const Rgb32 *a = scaled_.data() + (size_t)t.index * cols;
        if (!t.weight) {
            std::memcpy(out, a, row_bytes);
        } else {
            const Rgb32 *b = a + cols;
            for (int x = 0; x < cols; x++) out[x] = blend(a[x], b[x], t.weight);
        }
        written.top = std::min(written.top, y);
        written.bottom = std::max(written.bottom, y + 1);
    }
    if (whole) written = Rows{0, surface_.h};
    if (written.top >= written.bottom) written = Rows{};
    return written;
}

}  // namespace vga
