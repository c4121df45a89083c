#include "contracts/picture.h"

#include <algorithm>
#include <cstring>

namespace vga {

PictureChanges PictureChanges::everything() {
    PictureChanges c;
    c.rows_.fill(RowChange{0, kWidth});
    c.first_ = 0;
    c.last_ = kHeight - 1;
    return c;
}

void PictureChanges::mark(int y, int x0, int x1) {
    if (x1 <= x0) return;
    RowChange &r = rows_[(size_t)y];
    if (r.changed()) {
        r.x0 = (uint16_t)std::min<int>(r.x0, x0);
        r.x1 = (uint16_t)std::max<int>(r.x1, x1);
    } else {
        r = RowChange{(uint16_t)x0, (uint16_t)x1};
    }
    first_ = std::min(first_, y);
    last_ = std::max(last_, y);
}

void PictureChanges::merge(const PictureChanges &later) {
    for (int y = later.first_; y <= later.last_; y++) mark(y, later.rows_[(size_t)y].x0, later.rows_[(size_t)y].x1);
}

void FrameCopy::copy_colours(const Picture &p) {
    std::memcpy(dac, p.dac, sizeof dac);
    border = p.border;
    has_rows_ = !p.one_palette();
    if (!has_rows_) return;
    // Rows share a few palettes: each distinct one is copied once.
    std::vector<const Rgb6 *> seen;
    uint8_t which[kHeight];
    for (int y = 0; y < kHeight; y++) {
        const Rgb6 *pal = p.palette(y);
        const auto at = std::find(seen.begin(), seen.end(), pal);
        which[y] = (uint8_t)(at - seen.begin());
        if (at == seen.end()) seen.push_back(pal);
        rows_.border[y] = p.border_of(y);
    }
    palettes_.resize(seen.size());
    for (size_t i = 0; i < seen.size(); i++) std::memcpy(palettes_[i].entries, seen[i], sizeof palettes_[i].entries);
    for (int y = 0; y < kHeight; y++) rows_.palette[y] = palettes_[which[y]].entries;
}

void FrameCopy::assign(const Picture &p) {
    if (p.pixels != pixels.data()) std::memcpy(pixels.data(), p.pixels, kPixels);
    copy_colours(p);
    changes = p.changes ? *p.changes : PictureChanges::everything();
}

void FrameCopy::assign_changed(const Picture &p, const PictureChanges &differs) {
    for (int y = differs.first_row(); y <= differs.last_row(); y++) {
        const RowChange r = differs.row(y);
        const size_t at = (size_t)y * kWidth + r.x0;
        if (r.changed()) std::memcpy(pixels.data() + at, p.pixels + at, (size_t)(r.x1 - r.x0));
    }
    copy_colours(p);
    changes = p.changes ? *p.changes : PictureChanges::everything();
}

void FrameCopy::replace(const Picture &p) {
    std::memcpy(pixels.data(), p.pixels, kPixels);
    copy_colours(p);
    if (p.changes) changes.merge(*p.changes);
    else changes = PictureChanges::everything();
}

Picture FrameCopy::picture() const {
    Picture p{pixels.data(), dac, border};
    p.changes = &changes;
    p.rows = has_rows_ ? &rows_ : nullptr;
    return p;
}

}  // namespace vga
