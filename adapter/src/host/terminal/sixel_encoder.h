// Sixel: an image as bands of six pixel rows; in each band, for each colour
// register it uses, one line of characters (63 + the six bits, top row the
// lowest bit) saying which of the six pixels of each column are that
// colour, "!n" repeating a character n times, "$" back to the band's start
// for the next colour, "-" down to the next band. Colour registers are
// defined first, in percentages of full intensity.
#ifndef VGA_HOST_TERMINAL_SIXEL_ENCODER_H
#define VGA_HOST_TERMINAL_SIXEL_ENCODER_H

#include <cstdint>
#include <string>
#include <vector>

#include "contracts/palette_rgb.h"

namespace vga {

// A colour's component as sixel's percentage: 0..100, to the nearest.
constexpr int sixel_percent(uint8_t eight_bit) { return (eight_bit * 100 + 127) / 255; }

// Appends the sixel image of `width` x `height` pixels, each the number of
// its colour register (row after row), with `colours[n]` the colour of
// register n (only those the image uses are defined), square pixels and
// nothing of the terminal's background. The pixel rows past the image's
// end in its last band are left as they are.
void encode_sixel(const uint16_t *registers, int width, int height, const std::vector<Rgb32> &colours,
                  std::string &out);

}  // namespace vga

#endif
