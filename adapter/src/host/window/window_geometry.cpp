/*
 * Works out window and picture sizes and positions from the numbers passed in, keeping no state.
 * The smooth path takes its place from picture_rect, while the integer path centres the block
 * chosen by integer_factors; shown_picture_rect picks between them. pixel_under goes the other
 * way, from a drawable point back to a picture pixel.
 */
#include "host/window/window_geometry.h"

#include <algorithm>
#include <cmath>

#include "contracts/picture.h"

namespace vga {

// A 1920x1080 desktop leaves 1536 by 864, room for 4 frames across and 3 down, so k is 3 and the
// window 984x744.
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

Size prescale_factors(Size dest, int max_texture, const PictureFormat &format) {
    auto factor = [&](int out, int in) {
        // Rounded up, so that unless the texture limit cuts the factor, the later smoothing only
        // shrinks: 200 rows shown on 720 give 4, not 3.
        const int wanted = std::max(1, (out + in - 1) / in);
        return std::max(1, std::min(wanted, max_texture / in));
    };
    return Size{factor(dest.w, format.width), factor(dest.h, format.height)};
}

Size integer_factors(Size drawable, const PictureFormat &format) {
    const double shape = format.pixel_shape;
    for (int ky = drawable.h / format.height; ky >= 1; ky--) {
        // The two whole widths either side of ky / shape.
        const int narrow = std::max(1, (int)(ky / shape + 1e-9)), wide = narrow + 1;
        const double err_narrow = std::fabs((double)ky / narrow - shape), err_wide = std::fabs((double)ky / wide - shape);
        const int kx = err_wide <= err_narrow ? wide : narrow;
        if (kx * format.width <= drawable.w) return Size{kx, ky};
    }
    return Size{1, 1};
}

Rect integer_rect(Size drawable, const PictureFormat &format) {
    const Size k = integer_factors(drawable, format);
    const int w = k.w * format.width, h = k.h * format.height;
    return Rect{(drawable.w - w) / 2, (drawable.h - h) / 2, w, h};
}

Rect shown_picture_rect(Size drawable, bool integer, const PictureFormat &format) {
    return integer ? integer_rect(drawable, format) : picture_rect(drawable);
}

PicturePixel pixel_under(Rect place, const PictureFormat &format, int x, int y) {
    auto along = [](int at, int start, int extent, int pixels) {
        if (extent <= 0) return 0;
        // Widened before multiplying, so that a large offset times the pixel count has more room
        // where long is wider than int.
        const long p = ((long)(at - start) * pixels) / extent;
        return (int)std::clamp<long>(at < start ? 0 : p, 0, pixels - 1);
    };
    return PicturePixel{along(x, place.x, place.w, format.width), along(y, place.y, place.h, format.height)};
}

}  // namespace vga
