// A fade as a user sees it: the fade demo run headless on the virtual clock,
// its recording read back frame by frame. Every palette load of a fade must
// reach the picture on the next refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "support/gif_frames.h"
#include "support/run_program.h"

namespace {

using Colours = std::array<Rgb, 256>;

// A 6-bit DAC value as the monitor shows it.
uint8_t widen(int v) { return (uint8_t)((v * 255 + 31) / 63); }

// The 6-bit value behind an 8-bit one shown by the monitor; -1 if none.
int narrow(uint8_t v8) {
    for (int v = 0; v < 64; v++)
        if (widen(v) == v8) return v;
    return -1;
}

// Each component of `dac` (6-bit) moved by f, then shown.
template <typename F>
Colours shown(const std::array<std::array<int, 3>, 256> &dac, F f) {
    Colours c;
    for (int e = 0; e < 256; e++) c[e] = Rgb{widen(f(dac[e][0])), widen(f(dac[e][1])), widen(f(dac[e][2]))};
    return c;
}

std::vector<uint8_t> bytes_of(const Colours &c) {
    std::vector<uint8_t> b;
    for (const Rgb &x : c) b.insert(b.end(), {x.r, x.g, x.b});
    return b;
}

struct FadeRun {
    RunResult result;
    std::vector<GifFrame> frames;
    std::string error;
};

FadeRun run_fade_demo() {
    FadeRun r;
    const std::string gif = scratch_dir() + "/fade.gif";
    r.result = run_program(FADE_DEMO_PATH, {{"VGA_DISPLAY", "none"}, {"VGA_CLOCK", "virtual"}, {"VGA_RECORD", gif},
                                            {"VGA_RECORD_RATE", "exact"},
                                            {"VGA_KEY_AFTER", ""}});
    r.frames = read_gif_frames(gif, r.error);
    return r;
}

TEST(PaletteFade, TheRecordingShows63PalettesOutAnd63In) {
    const FadeRun r = run_fade_demo();
    ASSERT_EQ(r.result.exit_code, 0) << r.result.err;
    EXPECT_EQ(r.result.err, "");
    // The picture (drawn before the first refresh), 63 steps out, 63 in.
    ASSERT_EQ(r.frames.size(), 1u + 63 + 63) << r.error;

    const GifFrame &picture = r.frames[0];
    // The flame: stripes of red (4) and yellow (14) under a green (2) line.
    EXPECT_EQ(picture.index[150 * 320 + 50], 14);
    EXPECT_EQ(picture.index[151 * 320 + 50], 4);
    EXPECT_EQ(picture.index[119 * 320 + 50], 2);
    EXPECT_EQ(picture.index[50 * 320 + 50], 0);

    // The palette it starts from, back in 6-bit values.
    std::array<std::array<int, 3>, 256> dac;
    for (int e = 0; e < 256; e++) {
        const Rgb c = picture.palette[e];
        dac[e] = {narrow(c.r), narrow(c.g), narrow(c.b)};
        ASSERT_TRUE(dac[e][0] >= 0 && dac[e][1] >= 0 && dac[e][2] >= 0) << "entry " << e;
    }

    std::set<std::vector<uint8_t>> out, in;
    for (int k = 1; k <= 63; k++) {
        const GifFrame &f = r.frames[k];
        EXPECT_EQ(f.palette, shown(dac, [k](int v) { return std::max(v - k, 0); })) << "fade out, step " << k;
        out.insert(bytes_of(f.palette));
    }
    for (int k = 1; k <= 63; k++) {
        const GifFrame &f = r.frames[63 + k];
        EXPECT_EQ(f.palette, shown(dac, [k](int v) { return std::min(v, k); })) << "fade in, step " << k;
        in.insert(bytes_of(f.palette));
    }
    EXPECT_EQ(out.size(), 63u);
    EXPECT_EQ(in.size(), 63u);
    EXPECT_EQ(r.frames[63].palette, shown(dac, [](int) { return 0; }));   // all black
    EXPECT_EQ(r.frames.back().palette, picture.palette);                  // back where it started
    EXPECT_EQ(out.count(bytes_of(picture.palette)), 0u);

    // Only the palette moved: the picture stayed as it was drawn.
    for (size_t i = 1; i < r.frames.size(); i++) ASSERT_EQ(r.frames[i].index, picture.index) << "frame " << i;
    // One refresh per step (1.43 hundredths of a second, as 1 or 2), except
    // the black held between the fades.
    for (size_t i = 1; i < r.frames.size() - 1; i++) {
        if (i == 63) continue;
        EXPECT_TRUE(r.frames[i].delay_cs == 1 || r.frames[i].delay_cs == 2) << "frame " << i;
    }
    EXPECT_GE(r.frames[63].delay_cs, 45);   // about half a second of black
}

}  // namespace
