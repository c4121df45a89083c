// What one refresh shows: the picture as the adapter scans it out.
#ifndef VGA_HOST_PICTURE_H
#define VGA_HOST_PICTURE_H

#include <cstdint>

namespace vga {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kPixels = kWidth * kHeight;

struct Picture {
    const uint8_t *pixels;          // kPixels palette indices, row after row
    const uint8_t (*dac)[3];        // 256 entries, 6-bit components
    uint8_t border;                 // palette index of the overscan
};

// A 6-bit DAC value as the monitor sees it: 0 -> 0, 21 -> 85, 63 -> 255.
constexpr uint8_t widen6(uint8_t v) { return (uint8_t)(((v & 0x3F) * 255 + 31) / 63); }

}  // namespace vga

#endif
