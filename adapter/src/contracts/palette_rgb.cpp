#include "contracts/palette_rgb.h"

#include <cstring>

namespace vga {

void palette_to_rgb32(const uint8_t (*dac)[3], Rgb32 out[256]) {
    for (int i = 0; i < 256; i++) out[i] = widened_rgb32(dac[i]);
}

void pixels_to_rgb32(const uint8_t *pixels, const Rgb32 palette[256], void *dst, int dst_pitch, int rows, int width) {
    // A copy of the palette on the stack: the compiler then knows that the
    // stores into the texture cannot change it, and keeps the loop tight.
    Rgb32 pal[256];
    std::memcpy(pal, palette, sizeof pal);
    auto *row_bytes = static_cast<uint8_t *>(dst);
    for (int y = 0; y < rows; y++, row_bytes += dst_pitch) {
        const uint8_t *src = pixels + (size_t)y * (size_t)width;
        Rgb32 *out = reinterpret_cast<Rgb32 *>(row_bytes);
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            uint32_t four;
            std::memcpy(&four, src + x, 4);
            out[x] = pal[four & 0xFF];
            out[x + 1] = pal[(four >> 8) & 0xFF];
            out[x + 2] = pal[(four >> 16) & 0xFF];
            out[x + 3] = pal[four >> 24];
        }
        for (; x < width; x++) out[x] = pal[src[x]];
    }
}

}  // namespace vga
