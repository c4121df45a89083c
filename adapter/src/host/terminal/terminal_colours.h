// How many colours the terminal shows, and each picture colour as the
// terminal is told it.
//
// 24-bit terminals get the colour itself. A 256-colour terminal gets the
// nearest entry of its 6x6x6 cube or grey ramp (entries 16..255: their
// colours are the same in every such terminal, unlike the first 16, which
// each terminal chooses). An 8/16-colour terminal gets the nearest of its 16
// (taken to be the VGA text colours: the Linux console's own, and the first
// 16 entries of the adapter's default palette). "Nearest" is measured in
// OKLab, where equal distances look about equally different: a muted
// purple, brown or green keeps its hue where raw RGB distance would pick a
// grey or an olive. With only 16 colours hue and saturation weigh double.
#ifndef VGA_HOST_TERMINAL_TERMINAL_COLOURS_H
#define VGA_HOST_TERMINAL_TERMINAL_COLOURS_H

#include <cstdint>
#include <string>
#include <vector>

#include "contracts/palette_rgb.h"

namespace vga {

enum class ColourDepth { Direct24, Palette256, Palette16 };

// A colour as the terminal is told it: 24-bit RGB (0x00RRGGBB), or entry n
// of the terminal's own palette (kIndexed | n).
using TermColour = uint32_t;
constexpr TermColour kIndexed = 1u << 24;
constexpr bool is_indexed(TermColour c) { return (c & kIndexed) != 0; }
constexpr uint8_t index_of(TermColour c) { return (uint8_t)c; }

// VGA_TERMINAL_COLOURS: "24bit", "256" or "16". False for anything else.
bool parse_colour_depth(const std::string &text, ColourDepth &out);
// What the terminal says of itself: COLORTERM truecolor or 24bit, or a TERM
// known for 24-bit colour; a TERM of 256 colours (tmux and screen among
// them); else (linux, vt100, xterm, unknown) 16. Either may be null.
ColourDepth guess_colour_depth(const char *colorterm, const char *term);

// The RGB a terminal shows for palette entry n (xterm's cube and ramp, the
// VGA text colours for the first 16).
Rgb32 terminal_palette_rgb(uint8_t n);

class ColourMapper {
public:
    explicit ColourMapper(ColourDepth depth);
    ColourDepth depth() const { return depth_; }

    TermColour map(Rgb32 c) {
        if (depth_ == ColourDepth::Direct24) return c;
        // Looked up at the DAC's own 6 bits a component: every colour the
        // adapter can show unmixed is exact there, and a mix is off by less
        // than a DAC step.
        const uint32_t key = six(red_of(c)) << 12 | six(green_of(c)) << 6 | six(blue_of(c));
        uint16_t &e = nearest_[key];
        if (e == kUnknown) e = nearest_entry(key);
        return kIndexed | e;
    }

private:
    static constexpr uint16_t kUnknown = 0xFFFF;
    static uint32_t six(uint8_t v) { return ((uint32_t)v * 63 + 127) / 255; }
    uint16_t nearest_entry(uint32_t key) const;

    ColourDepth depth_;
    float chroma_weight_ = 1;
    struct Lab {
        float l, a, b;
        uint8_t entry;
    };
    std::vector<Lab> choices_;
    std::vector<uint16_t> nearest_;   // 64x64x64, filled as colours are met
};

}  // namespace vga

#endif
