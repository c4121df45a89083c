// The four fades, watched through the adapter: every palette load they make,
// the retraces begun between loads, and what each refresh showed.
#include <gtest/gtest.h>

#include <algorithm>

#include "palette_fixture.h"

namespace {

using Ev = vga::TraceEvent;

// Where a component that starts at `from` stands after `k` steps towards
// `to`: one unit a step, never past the target. The DAC keeps 6 bits.
uint8_t after_steps(int from, int to, int k) {
    const int v = from < to ? std::min(from + k, to) : std::max(from - k, to);
    return (uint8_t)(v & 63);
}

Palette after_steps(const Palette &from, const Palette &to, int k) {
    Palette p;
    for (int i = 0; i < 768; i++) p[i] = after_steps(from[i], to[i], k);
    return p;
}

Palette all(uint8_t v) {
    Palette p;
    p.fill(v);
    return p;
}

// A target unlike the spread palette in every entry.
Palette other_palette() {
    return palette_of([](int e, int c) { return (uint8_t)((e * 3 + c * 17 + 40) % 64); });
}

// 63 loads, each directly after a retrace wait, with `waits` retraces begun
// and as many refreshes passed before each, nothing after the last; and
// every refresh showed the newest load.
void expect_steps(const PortLog &log, int waits) {
    ASSERT_EQ(log.loads.size(), 63u);
    for (size_t i = 0; i < 63; i++) {
        EXPECT_TRUE(log.load_follows_wait[i]) << "load " << i;
        EXPECT_EQ(log.waits_before_load[i], waits) << "load " << i;
        EXPECT_EQ(log.refreshes_before_load[i], waits) << "load " << i;
    }
    EXPECT_EQ(log.waits_after_last_load(), 0);
    EXPECT_EQ(log.retraces_begun(), 63 * waits);
    for (size_t r = 0; r < log.refreshes.size(); r++) {
        const size_t n = log.loads_before_refresh[r];
        if (n > 0) {
            EXPECT_EQ(log.refreshes[r], log.loads[n - 1]) << "refresh " << r;
        }
    }
}

// The fades start on a retrace, as a program's frame loop would leave them,
// with the starting palette already shown by a refresh.
void load_and_settle(const Palette &p) {
    enter_graphics_mode();
    SetPal(p.data());
    WaitVR();
    WaitVR();
}

TEST(FadeOut, StepsEveryComponentDownToBlackIn63Loads) {
    const Palette start = spread_palette();
    load_and_settle(start);
    const uint64_t presented = vga::machine().frames_presented();
    PortLog log;
    FadeOut();
    ASSERT_NO_FATAL_FAILURE(expect_steps(log, 1));
    for (int k = 1; k <= 63; k++) EXPECT_EQ(log.loads[k - 1], after_steps(start, all(0), k)) << "step " << k;
    EXPECT_EQ(dac_now(), all(0));
    // It began from the DAC's own palette.
    ASSERT_GE(log.events.size(), 2u);
    EXPECT_TRUE(log.events[0].kind == Ev::Out && log.events[0].port == 0x3C7 && log.events[0].value == 0);
    EXPECT_TRUE(log.events[1].kind == Ev::InBlock && log.events[1].port == 0x3C9 && log.events[1].value == 768);
    // Each step changed the picture, and each change was shown.
    WaitVR();
    EXPECT_EQ(vga::machine().frames_presented() - presented, 63u);
}

TEST(FadeOut, FromBlackStillTakesAll63Steps) {
    load_and_settle(all(0));
    PortLog log;
    FadeOut();
    ASSERT_NO_FATAL_FAILURE(expect_steps(log, 1));
    for (const Palette &p : log.loads) EXPECT_EQ(p, all(0));
}

TEST(FadeIn, StartsFromBlackWhateverTheDacHeld) {
    const Palette target = other_palette();
    for (const Palette &before : {all(63), spread_palette(), all(0)}) {
        load_and_settle(before);
        PortLog log;
        FadeIn(target.data());
        ASSERT_NO_FATAL_FAILURE(expect_steps(log, 1));
        // The first load: 1 where the target is above 0, else 0.
        for (int i = 0; i < 768; i++) ASSERT_EQ(log.loads[0][i], target[i] > 0 ? 1 : 0) << i;
        for (int k = 1; k <= 63; k++) EXPECT_EQ(log.loads[k - 1], after_steps(all(0), target, k)) << "step " << k;
        EXPECT_EQ(dac_now(), target);
        // It never read the DAC, and the old palette stayed on the screen
        // until its first load.
        EXPECT_EQ(log.count(Ev::Out, 0x3C7), 0);
        EXPECT_EQ(log.count(Ev::InBlock, 0x3C9), 0);
        EXPECT_EQ(log.count(Ev::In, 0x3C9), 0);
        ASSERT_FALSE(log.refreshes.empty());
        EXPECT_EQ(log.loads_before_refresh[0], 0u);
        EXPECT_EQ(log.refreshes[0], before);
    }
}

TEST(FadeTo, StepsBothWaysToTheTargetTwoRetracesAStep) {
    const Palette start = spread_palette(), target = other_palette();
    load_and_settle(start);
    PortLog log;
    FadeTo(target.data());
    ASSERT_NO_FATAL_FAILURE(expect_steps(log, 2));
    for (int k = 1; k <= 63; k++) EXPECT_EQ(log.loads[k - 1], after_steps(start, target, k)) << "step " << k;
    EXPECT_EQ(dac_now(), target);
    EXPECT_EQ(log.count(Ev::InBlock, 0x3C9), 1);   // the DAC's palette, read once at the start
}

TEST(FadeTo, TheSamePaletteStillTakesAll63Steps) {
    const Palette p = spread_palette();
    load_and_settle(p);
    PortLog log;
    FadeTo(p.data());
    ASSERT_NO_FATAL_FAILURE(expect_steps(log, 2));
    for (const Palette &load : log.loads) EXPECT_EQ(load, p);
}

TEST(FadeToCol, EndsWithEveryEntryAtTheGreyLevel) {
    for (uint8_t col : {63, 0, 30}) {
        const Palette start = spread_palette();
        load_and_settle(start);
        PortLog log;
        FadeToCol(col);
        ASSERT_NO_FATAL_FAILURE(expect_steps(log, 2));
        for (int k = 1; k <= 63; k++)
            EXPECT_EQ(log.loads[k - 1], after_steps(start, all(col), k)) << "col " << (int)col << " step " << k;
        EXPECT_EQ(dac_now(), all(col)) << (int)col;
    }
}

// A target above 63: the compares are unsigned and the 63 steps fixed, with
// no clamp, so a component that starts at v ends at the lesser of v + 63 and
// the target, of which the DAC keeps the low 6 bits.
struct AboveCase {
    uint8_t from, to, dac_after;
};

const AboveCase kAbove[] = {
    {0, 100, 63},     // 63 steps reach 63 only
    {63, 200, 62},    // 126; a signed compare would have gone down to 0
    {10, 70, 6},      // reaches 70
    {63, 64, 0},      // one step: 64
    {5, 255, 4},      // 68
    {40, 128, 39},    // 103
    {20, 20, 20},     // already there
};

TEST(FadeTo, TowardsComponentsAbove63) {
    Palette start = all(0), target = all(0);
    for (size_t i = 0; i < std::size(kAbove); i++) {
        std::fill_n(start.begin() + 3 * i, 3, kAbove[i].from);
        std::fill_n(target.begin() + 3 * i, 3, kAbove[i].to);
    }
    load_and_settle(start);
    PortLog log;
    FadeTo(target.data());
    ASSERT_EQ(log.loads.size(), 63u);
    const Palette end = dac_now();
    for (size_t i = 0; i < std::size(kAbove); i++) {
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(end[3 * i + c], kAbove[i].dac_after) << (int)kAbove[i].from << " -> " << (int)kAbove[i].to;
        for (int k = 1; k <= 63; k++)
            ASSERT_EQ(log.loads[k - 1][3 * i], after_steps(kAbove[i].from, kAbove[i].to, k)) << i << " step " << k;
    }
    // 63 towards 200 went through 64 on the first step, which the DAC shows as 0.
    EXPECT_EQ(log.loads[0][3], 0);
}

TEST(FadeToCol, TowardsAGreyLevelAbove63) {
    const struct {
        uint8_t col, from, dac_after;
    } cases[] = {{100, 0, 63}, {100, 40, 36}, {100, 63, 36}, {200, 63, 62}, {200, 0, 63}};
    for (const auto &c : cases) {
        load_and_settle(all(c.from));
        FadeToCol(c.col);
        EXPECT_EQ(dac_now(), all(c.dac_after)) << (int)c.from << " -> " << (int)c.col;
    }
}

TEST(FadeIn, TowardsComponentsAbove63) {
    const Palette target = palette_of([](int e, int) { return (uint8_t)(e % 3 == 0 ? 200 : e % 3 == 1 ? 64 : 30); });
    load_and_settle(all(0));
    FadeIn(target.data());
    const Palette end = dac_now();
    for (int e = 0; e < 256; e++)
        EXPECT_EQ(end[3 * e], e % 3 == 2 ? 30 : 63) << "entry " << e << " towards " << (int)target[3 * e];
}

}  // namespace
