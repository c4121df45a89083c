#include "host/window/window_geometry.h"

#include <algorithm>
#include <cmath>

#include "host/picture.h"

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

}  // namespace vga
