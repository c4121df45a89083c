#include "host/terminal/terminal_colours.h"

#include <cmath>
#include <cstring>

namespace vga {

namespace {

// Björn Ottosson's OKLab, from sRGB.
struct Oklab {
    float l, a, b;
};

float linear(uint8_t s) {
    const float v = s / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

Oklab to_oklab(Rgb32 c) {
    const float r = linear(red_of(c)), g = linear(green_of(c)), b = linear(blue_of(c));
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return Oklab{0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
                 1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
                 0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// The VGA text colours in the order of the terminal's palette (ANSI: black,
// red, green, yellow, blue, magenta, cyan, white, then the bright ones).
constexpr Rgb32 kSixteen[16] = {
    rgb32(0, 0, 0),      rgb32(170, 0, 0),    rgb32(0, 170, 0),    rgb32(170, 85, 0),
    rgb32(0, 0, 170),    rgb32(170, 0, 170),  rgb32(0, 170, 170),  rgb32(170, 170, 170),
    rgb32(85, 85, 85),   rgb32(255, 85, 85),  rgb32(85, 255, 85),  rgb32(255, 255, 85),
    rgb32(85, 85, 255),  rgb32(255, 85, 255), rgb32(85, 255, 255), rgb32(255, 255, 255),
};

bool has(const char *s, const char *part) { return s && std::strstr(s, part) != nullptr; }
bool starts(const char *s, const char *prefix) { return s && std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

}  // namespace

bool parse_colour_depth(const std::string &text, ColourDepth &out) {
    if (text == "24bit") out = ColourDepth::Direct24;
    else if (text == "256") out = ColourDepth::Palette256;
    else if (text == "16") out = ColourDepth::Palette16;
    else return false;
    return true;
}

ColourDepth guess_colour_depth(const char *colorterm, const char *term) {
    if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0))
        return ColourDepth::Direct24;
    // Terminal descriptions of 24-bit colour (xterm-direct and its kin), and
    // terminals that have it whatever they are called.
    if (has(term, "-direct") || has(term, "truecolor") || has(term, "24bit") || starts(term, "xterm-kitty") ||
        starts(term, "alacritty") || starts(term, "foot") || starts(term, "wezterm") || starts(term, "contour"))
        return ColourDepth::Direct24;
    if (has(term, "256color") || starts(term, "tmux") || starts(term, "screen")) return ColourDepth::Palette256;
    if (starts(term, "linux")) return ColourDepth::Palette16Back8;
    return ColourDepth::Palette16;
}

Rgb32 terminal_palette_rgb(uint8_t n) {
    if (n < 16) return kSixteen[n];
    if (n >= 232) {
        const uint8_t v = (uint8_t)(8 + 10 * (n - 232));
        return rgb32(v, v, v);
    }
    const int i = n - 16;
    auto level = [](int k) { return (uint8_t)(k ? 55 + 40 * k : 0); };
    return rgb32(level(i / 36), level(i / 6 % 6), level(i % 6));
}

ColourMapper::ColourMapper(ColourDepth depth) : depth_(depth) {
    if (depth == ColourDepth::Direct24) return;
    // With 16 colours, the nearest by lightness is often a grey far from
    // the colour's hue (the demo's orange, a mix of its red and yellow rows,
    // would be grey): there hue and saturation count double.
    chroma_weight_ = depth == ColourDepth::Palette256 ? 1.0f : 2.0f;
    const int first = depth == ColourDepth::Palette256 ? 16 : 0, last = depth == ColourDepth::Palette256 ? 255 : 15;
    for (int n = first; n <= last; n++) {
        const Oklab lab = to_oklab(terminal_palette_rgb((uint8_t)n));
        choices_.push_back(Lab{lab.l, chroma_weight_ * lab.a, chroma_weight_ * lab.b, (uint8_t)n});
    }
    nearest_.assign(64 * 64 * 64, kUnknown);
    if (depth == ColourDepth::Palette16Back8) {
        // A bright colour's background is the dark one of its hue (what the
        // console itself shows for SGR 100..107): the nearest by distance
        // alone would make bright yellow green. Dark grey has no hue: light
        // grey is the nearer in lightness.
        for (int bright = 8; bright < 16; bright++) {
            const int dark = bright == 8 ? 7 : bright - 8;
            const Lab &b = choices_[(size_t)bright], &d = choices_[(size_t)dark];
            const float dl = b.l - d.l, da = b.a - d.a, db = b.b - d.b;
            dark_.nearest[bright - 8] = (uint8_t)dark;
            dark_.distance[bright - 8] = dl * dl + da * da + db * db;
        }
    }
}

uint16_t ColourMapper::nearest_entry(uint32_t key) const {
    const Rgb32 c = rgb32(widen6((uint8_t)(key >> 12)), widen6((uint8_t)(key >> 6 & 63)), widen6((uint8_t)(key & 63)));
    const Oklab want = to_oklab(c);
    float best = 1e9f;
    uint16_t entry = 0;
    for (const Lab &k : choices_) {
        const float dl = k.l - want.l, da = k.a - chroma_weight_ * want.a, db = k.b - chroma_weight_ * want.b;
        const float d = dl * dl + da * da + db * db;
        if (d < best) best = d, entry = k.entry;
    }
    return entry;
}

}  // namespace vga
