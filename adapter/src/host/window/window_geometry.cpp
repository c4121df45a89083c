#include "host/window/window_geometry.h"

#include <algorithm>
#include <cmath>

#include "contracts/picture.h"

namespace vga {

Size default_window_size(Size desktop) {
    const int across = (int)(desktop.w * 0.8) / kFrameWidth;
    const int down = (int)(desktop.h * 0.8) / kFrameHeight;
    const int k = std::max(1, std::min(across, down));
    return Size{k * kFrameWidth, k * kFrameHeight};
}

Rect picture_rect(Size drawable) {
    const double scale = std::min((double)drawable.w / kFrameWidth, (double)drawable.h / kFrameHeight);
    // Width in whole multiples of 4 so that the height is exactly 3/4 of it.
    const int quarters = std::max(1, (int)std::lround(320 * scale / 4));
    const int w = 4 * quarters, h = 3 * quarters;
    return Rect{(drawable.w - w) / 2, (drawable.h - h) / 2, w, h};
}

Size prescale_factors(Size dest, int max_texture) {
    auto factor = [&](int out, int in) {
        const int wanted = std::max(1, (out + in - 1) / in);
        return std::max(1, std::min(wanted, max_texture / in));
    };
    return Size{factor(dest.w, kWidth), factor(dest.h, kHeight)};
}

Size integer_factors(Size drawable) {
    for (int ky = drawable.h / kHeight; ky >= 1; ky--) {
        // The two whole widths either side of ky / 1.2.
        const int narrow = std::max(1, ky * 5 / 6), wide = narrow + 1;
        const double err_narrow = std::fabs((double)ky / narrow - 1.2), err_wide = std::fabs((double)ky / wide - 1.2);
        const int kx = err_wide <= err_narrow ? wide : narrow;
        if (kx * kWidth <= drawable.w) return Size{kx, ky};
    }
    return Size{1, 1};
}

Rect integer_rect(Size drawable) {
    const Size k = integer_factors(drawable);
    const int w = k.w * kWidth, h = k.h * kHeight;
    return Rect{(drawable.w - w) / 2, (drawable.h - h) / 2, w, h};
}

}  // namespace vga
