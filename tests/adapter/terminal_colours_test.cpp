// The terminal's colour depth from what it says of itself, and the colours
// a 256- or 16-colour terminal is given for the adapter's.
#include <gtest/gtest.h>

#include "device/dac.h"
#include "host/terminal/terminal_colours.h"

namespace {

using namespace vga;

Rgb32 default_colour(int index) {
    return rgb32(widen6(kDefaultPalette[index][0]), widen6(kDefaultPalette[index][1]), widen6(kDefaultPalette[index][2]));
}

TEST(TerminalColours, TheDepthIsWhatTheTerminalSaysOfItself) {
    const struct {
        const char *colorterm, *term;
        ColourDepth want;
    } cases[] = {
        {"truecolor", "xterm-256color", ColourDepth::Direct24},
        {"24bit", "linux", ColourDepth::Direct24},   // COLORTERM is the terminal's own word
        {nullptr, "xterm-direct", ColourDepth::Direct24},
        {nullptr, "xterm-kitty", ColourDepth::Direct24},
        {nullptr, "alacritty", ColourDepth::Direct24},
        {nullptr, "xterm-256color", ColourDepth::Palette256},
        {"", "xterm-256color", ColourDepth::Palette256},
        {"yes", "rxvt-unicode-256color", ColourDepth::Palette256},
        // tmux and screen show 256 colours under any of their names (tmux's
        // default-terminal may well be plain "tmux" or "screen").
        {nullptr, "tmux-256color", ColourDepth::Palette256},
        {nullptr, "tmux", ColourDepth::Palette256},
        {nullptr, "screen", ColourDepth::Palette256},
        {nullptr, "screen.xterm-new", ColourDepth::Palette256},
        {nullptr, "linux", ColourDepth::Palette16Back8},   // no bright backgrounds
        {nullptr, "linux-16color", ColourDepth::Palette16Back8},
        {nullptr, "xterm", ColourDepth::Palette16},
        {nullptr, "vt220", ColourDepth::Palette16},
        {nullptr, nullptr, ColourDepth::Palette16},
    };
    for (const auto &c : cases)
        EXPECT_EQ(guess_colour_depth(c.colorterm, c.term), c.want)
            << (c.colorterm ? c.colorterm : "-") << " " << (c.term ? c.term : "-");
}

TEST(TerminalColours, TheSettingNamesThreeDepths) {
    ColourDepth d = ColourDepth::Palette16;
    ASSERT_TRUE(parse_colour_depth("24bit", d));
    EXPECT_EQ(d, ColourDepth::Direct24);
    ASSERT_TRUE(parse_colour_depth("256", d));
    EXPECT_EQ(d, ColourDepth::Palette256);
    ASSERT_TRUE(parse_colour_depth("16", d));
    EXPECT_EQ(d, ColourDepth::Palette16);
    for (const char *bad : {"", "8", "truecolor", "256color", "24-bit", "16 "}) EXPECT_FALSE(parse_colour_depth(bad, d)) << bad;
}

TEST(TerminalColours, TwentyFourBitColoursGoAsTheyAre) {
    ColourMapper m(ColourDepth::Direct24);
    for (Rgb32 c : {rgb32(1, 2, 3), rgb32(170, 0, 0), rgb32(255, 255, 85)}) EXPECT_EQ(m.map(c), c);
}

// Known entries of the default palette: the text colours, the demo's red,
// yellow and green, and muted colours where raw RGB distance picks a grey
// or the wrong hue.
TEST(TerminalColours, TheNearestOfTheCubeAndRampAsTheEyeSeesIt) {
    const struct {
        int entry, want;
        const char *what;
    } cases[] = {
        {0, 16, "black"},
        {4, 124, "the demo's red (170,0,0): cube (175,0,0)"},
        {14, 227, "the demo's yellow (255,255,85): cube (255,255,95)"},
        {2, 34, "the demo's green (0,170,0): cube (0,175,0)"},
        {7, 248, "light grey (170,170,170): ramp 168 over cube 175"},
        {15, 231, "white"},
        {131, 54, "muted purple (97,57,113): purple (95,0,135), not grey 88"},
        {139, 94, "muted brown (113,97,57): brown (135,95,0), not grey 88"},
        {118, 28, "green (57,113,0): green (0,135,0), not olive (95,95,0)"},
    };
    ColourMapper m(ColourDepth::Palette256);
    for (const auto &c : cases) {
        const TermColour got = m.map(default_colour(c.entry));
        ASSERT_TRUE(is_indexed(got)) << c.what;
        EXPECT_EQ(index_of(got), c.want) << c.what;
    }
    // Only the cube and the ramp: the first 16 are each terminal's own.
    for (int i = 0; i < 256; i++) EXPECT_GE(index_of(m.map(default_colour(i))), 16) << i;
}

TEST(TerminalColours, SixteenColoursShowTheTextColoursExactly) {
    // The default palette's first 16 in VGA order; the terminal's in ANSI
    // order (red before blue).
    const int ansi_of_vga[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    ColourMapper m(ColourDepth::Palette16);
    for (int i = 0; i < 16; i++) {
        const TermColour got = m.map(default_colour(i));
        ASSERT_TRUE(is_indexed(got));
        EXPECT_EQ(index_of(got), ansi_of_vga[i]) << i;
        EXPECT_EQ(terminal_palette_rgb(index_of(got)), default_colour(i)) << i;
    }
    for (int i = 0; i < 256; i++) EXPECT_LT(index_of(m.map(default_colour(i))), 16) << i;
}

// The Linux console's backgrounds: each bright colour stands in as the dark
// one of its own hue (bright yellow as brown, not green), dark grey as light
// grey; a terminal of 16 backgrounds has no stand-ins.
TEST(TerminalColours, EightBackgroundsStandInForTheBrightOnesByHue) {
    ColourMapper console(ColourDepth::Palette16Back8);
    const DarkBackgrounds *dark = console.dark_backgrounds();
    ASSERT_NE(dark, nullptr);
    const int want[8] = {7, 1, 2, 3, 4, 5, 6, 7};   // for 8..15, in ANSI order
    for (int bright = 8; bright < 16; bright++) {
        EXPECT_EQ(index_of(dark->of(kIndexed | bright)), want[bright - 8]) << bright;
        EXPECT_GT(dark->cost(kIndexed | bright), 0.0f) << bright;
    }
    for (int n = 0; n < 8; n++) EXPECT_EQ(dark->of(kIndexed | n), kIndexed | n) << n;
    EXPECT_EQ(dark->of(rgb32(255, 255, 85)), rgb32(255, 255, 85));   // 24-bit: not an entry
    // The same 16 colours as a 16-colour terminal's.
    ColourMapper sixteen(ColourDepth::Palette16);
    EXPECT_EQ(sixteen.dark_backgrounds(), nullptr);
    for (int i = 0; i < 256; i++) EXPECT_EQ(console.map(default_colour(i)), sixteen.map(default_colour(i))) << i;
}

TEST(TerminalColours, TheTerminalsPaletteIsXtermsCubeAndRamp) {
    EXPECT_EQ(terminal_palette_rgb(16), rgb32(0, 0, 0));
    EXPECT_EQ(terminal_palette_rgb(17), rgb32(0, 0, 95));
    EXPECT_EQ(terminal_palette_rgb(124), rgb32(175, 0, 0));
    EXPECT_EQ(terminal_palette_rgb(231), rgb32(255, 255, 255));
    EXPECT_EQ(terminal_palette_rgb(232), rgb32(8, 8, 8));
    EXPECT_EQ(terminal_palette_rgb(255), rgb32(238, 238, 238));
    EXPECT_EQ(terminal_palette_rgb(9), rgb32(255, 85, 85));
}

}  // namespace
