// The overlay's lettering: a small bitmap font of this project's own, each
// character 5 pixels wide and 7 high, in capitals, digits and the few signs
// the figures need. A character it has no glyph for shows as '?'.
#ifndef VGA_HOST_WINDOW_OVERLAY_FONT_H
#define VGA_HOST_WINDOW_OVERLAY_FONT_H

#include <cstdint>
#include <string>

namespace vga {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
// A line of text: one column between characters, two rows between lines.
constexpr int kCharAdvance = kGlyphWidth + 1;
constexpr int kLineAdvance = kGlyphHeight + 2;

// Row y (0 at the top) of character c: bit 4 is the leftmost pixel.
uint8_t glyph_row(char c, int y);

// The width of `text` in pixels (without the column after the last).
inline int text_width(const std::string &text) {
    return text.empty() ? 0 : (int)text.size() * kCharAdvance - 1;
}

}  // namespace vga

#endif
