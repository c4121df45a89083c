#include "contracts/picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vga {

PixelsPerUnit pixels_per_unit(const PictureFormat &format) {
    uint32_t across = (uint32_t)std::lround(format.pixel_shape * 1000), down = 1000;
    if (across == 0) return PixelsPerUnit{1, 1};
    uint32_t a = across, b = down;
    while (b) {
        const uint32_t r = a % b;
        a = b;
        b = r;
    }
    return PixelsPerUnit{across / a, down / a};
}

PictureChanges PictureChanges::everything(int width, int height) {
    PictureChanges c(width, height);
    std::fill_n(c.rows_, height, Span{0, (uint16_t)width});
    c.first_ = 0;
    c.last_ = height - 1;
    return c;
}

PictureChanges &PictureChanges::operator=(const PictureChanges &o) {
    if (this == &o) return *this;
    width_ = o.width_;
    height_ = o.height_;
    first_ = o.first_;
    last_ = o.last_;
    if (first_ <= last_) std::copy(o.rows_ + first_, o.rows_ + last_ + 1, rows_ + first_);
    return *this;
}

void scale_nearest(const uint8_t *src, int sw, int sh, uint8_t *dst, int dw, int dh) {
    std::vector<int> cols((size_t)dw);
    for (int x = 0; x < dw; x++) cols[(size_t)x] = (int)(((int64_t)x * 2 + 1) * sw / (2 * (int64_t)dw));
    for (int y = 0; y < dh; y++) {
        const uint8_t *row = src + (size_t)(((int64_t)y * 2 + 1) * sh / (2 * (int64_t)dh)) * (size_t)sw;
        uint8_t *out = dst + (size_t)y * (size_t)dw;
        for (int x = 0; x < dw; x++) out[x] = row[cols[(size_t)x]];
    }
}

void PictureChanges::mark(int y, int x0, int x1) {
    if (x1 <= x0) return;
    // Rows the band takes in on its way to y have not changed.
    if (first_ > last_) {
        first_ = last_ = y;
        rows_[y] = Span{0, 0};
    } else if (y < first_) {
        std::fill(rows_ + y, rows_ + first_, Span{0, 0});
        first_ = y;
    } else if (y > last_) {
        std::fill(rows_ + last_ + 1, rows_ + y + 1, Span{0, 0});
        last_ = y;
    }
    Span &r = rows_[y];
    if (r.x1 > r.x0) {
        r.x0 = (uint16_t)std::min<int>(r.x0, x0);
        r.x1 = (uint16_t)std::max<int>(r.x1, x1);
    } else {
        r = Span{(uint16_t)x0, (uint16_t)x1};
    }
}

void PictureChanges::merge(const PictureChanges &later) {
    if (later.width_ != width_ || later.height_ != height_) {
        *this = everything(later.width_, later.height_);   // another picture: all of it is new
        return;
    }
    for (int y = later.first_; y <= later.last_; y++) mark(y, later.rows_[y].x0, later.rows_[y].x1);
}

void FrameCopy::copy_colours(const Picture &p) {
    std::memcpy(dac, p.dac, sizeof dac);
    border = p.border;
    if (p.text) {
        if (!text) text.reset(new TextScreen);
        *text = *p.text;
    } else {
        text.reset();
    }
    has_rows_ = !p.one_palette();
    if (!has_rows_) return;
    // Rows share a few palettes: each distinct one is copied once. No
    // allocation while there are no more of them than the copy has kept
    // before (a picture may be scanned inside a program's interrupt
    // handler, which a signal may have started).
    const Rgb6 *seen[kMaxRows];
    size_t distinct = 0;
    const int height = p.height();
    uint16_t which[kMaxRows];
    for (int y = 0; y < height; y++) {
        const Rgb6 *pal = p.palette(y);
        const auto at = std::find(seen, seen + distinct, pal);
        which[y] = (uint16_t)(at - seen);
        if (at == seen + distinct) seen[distinct++] = pal;
        rows_.border[y] = p.border_of(y);
    }
    if (palettes_.size() < distinct) palettes_.resize(distinct);
    for (size_t i = 0; i < distinct; i++) std::memcpy(palettes_[i].entries, seen[i], sizeof palettes_[i].entries);
    for (int y = 0; y < height; y++) rows_.palette[y] = palettes_[which[y]].entries;
}

bool FrameCopy::take_format(const Picture &p) {
    if (p.format == format && pixels.size() == (size_t)p.format.pixels()) return true;
    format = p.format;
    pixels.assign((size_t)format.pixels(), 0);
    return false;
}

void FrameCopy::assign(const Picture &p) {
    const bool same = take_format(p);
    if (!same || p.pixels != pixels.data()) std::memcpy(pixels.data(), p.pixels, pixels.size());
    copy_colours(p);
    changes = p.changes && same ? *p.changes : PictureChanges::everything(format);
}

void FrameCopy::assign_changed(const Picture &p, const PictureChanges &differs) {
    if (!take_format(p)) {
        assign(p);
        return;
    }
    const int width = format.width;
    for (int y = differs.first_row(); y <= differs.last_row(); y++) {
        const RowChange r = differs.row(y);
        const size_t at = (size_t)y * (size_t)width + r.x0;
        if (r.changed()) std::memcpy(pixels.data() + at, p.pixels + at, (size_t)(r.x1 - r.x0));
    }
    copy_colours(p);
    changes = p.changes ? *p.changes : PictureChanges::everything(format);
}

void FrameCopy::replace(const Picture &p) {
    const bool same = take_format(p);
    std::memcpy(pixels.data(), p.pixels, pixels.size());
    copy_colours(p);
    if (p.changes && same) changes.merge(*p.changes);
    else changes = PictureChanges::everything(format);
}

Picture FrameCopy::picture() const {
    Picture p{pixels.data(), dac, border};
    p.changes = &changes;
    p.rows = has_rows_ ? &rows_ : nullptr;
    p.format = format;
    p.text = text.get();
    return p;
}

}  // namespace vga
