#include "host/palette_rgb.h"

#include <cstring>

namespace vga {

void palette_to_rgb32(const uint8_t (*dac)[3], Rgb32 out[256]) {
    for (int i = 0; i < 256; i++) out[i] = rgb32(widen6(dac[i][0]), widen6(dac[i][1]), widen6(dac[i][2]));
}

void pixels_to_rgb32(const uint8_t *pixels, const Rgb32 palette[256], void *dst, int dst_pitch) {
    auto *row_bytes = static_cast<uint8_t *>(dst);
    for (int y = 0; y < kHeight; y++, row_bytes += dst_pitch) {
        // A row is built in a local array so the compiler knows it does not
        // alias the palette, then copied out in one go.
        Rgb32 row[kWidth];
        const uint8_t *src = pixels + y * kWidth;
        for (int x = 0; x < kWidth; x++) row[x] = palette[src[x]];
        std::memcpy(row_bytes, row, sizeof row);
    }
}

}  // namespace vga
