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
//
// The Linux console has 16 foregrounds but only the first 8 as backgrounds
// (SGR 100..107 give the dark ones): there the cell encoder draws a bright
// colour as a foreground only (cell_encoder.h), and where both of a cell's
// colours are bright, the one whose nearest dark colour is closer becomes it.
#ifndef VGA_HOST_TERMINAL_TERMINAL_COLOURS_H
#define VGA_HOST_TERMINAL_TERMINAL_COLOURS_H

#include <cstdint>
#include <string>
#include <vector>

#include "contracts/palette_rgb.h"

namespace vga {

enum class ColourDepth { Direct24, Palette256, Palette16, Palette16Back8 };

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
// them); the Linux console's 16 on 8 backgrounds; else (vt100, xterm,
// unknown) 16. Either may be null.
ColourDepth guess_colour_depth(const char *colorterm, const char *term);

// The RGB a terminal shows for palette entry n (xterm's cube and ramp, the
// VGA text colours for the first 16).
Rgb32 terminal_palette_rgb(uint8_t n);

// A terminal of 8 backgrounds: for each bright entry (8..15), the dark one
// (0..7) that stands for it as a background and how far that is from it
// (in the mapper's measure).
struct DarkBackgrounds {
    uint8_t nearest[8];
    float distance[8];
    static bool bright(TermColour c) { return is_indexed(c) && index_of(c) >= 8 && index_of(c) < 16; }
    // `c` as a background: itself when the terminal has it, else its nearest.
    TermColour of(TermColour c) const { return bright(c) ? kIndexed | nearest[index_of(c) - 8] : c; }
    float cost(TermColour c) const { return bright(c) ? distance[index_of(c) - 8] : 0.0f; }
};

class ColourMapper {
public:
    explicit ColourMapper(ColourDepth depth);
    ColourDepth depth() const { return depth_; }
    // The terminal's backgrounds when it has only 8, else null.
    const DarkBackgrounds *dark_backgrounds() const {
        return depth_ == ColourDepth::Palette16Back8 ? &dark_ : nullptr;
    }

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
    DarkBackgrounds dark_{};
};

}  // namespace vga

#endif
