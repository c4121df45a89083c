// The beam's timing as the registers set it: refreshes a second, the status
// register's pulse, a change taking effect at the next refresh, and the
// picture's stated rate.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "adapter/machine_fixture.h"
#include "device/beam_timing.h"
#include "device/mode_registers.h"
#include "device/vga_registers.h"

namespace {

using namespace vga;

// 320x240 as the period's Mode X set it: unchained, then the CRTC's
// vertical timing for 480 lines with its write protection cleared, and the
// misc output's 480-line sync polarity with the sequencer held in reset.
void mode_x(TestMachine &t) {
    t.bios(0x00, 0x13);
    t.m->out(0x3C4, 0x04);
    t.m->out(0x3C5, 0x06);
    t.m->out(0x3C4, 0x00);
    t.m->out(0x3C5, 0x01);
    t.m->out(0x3C2, 0xE3);
    t.m->out(0x3C4, 0x00);
    t.m->out(0x3C5, 0x03);
    t.m->out(0x3D4, 0x11);
    t.m->out(0x3D5, t.m->in(0x3D5) & 0x7F);
    for (uint16_t w : {0x0D06, 0x3E07, 0x4109, 0xEA10, 0xAC11, 0xDF12, 0x0014, 0xE715, 0x0616, 0xE317}) {
        t.m->out(0x3D4, (uint8_t)w);
        t.m->out(0x3D5, (uint8_t)(w >> 8));
    }
}

struct RateCase {
    const char *name;
    std::function<void(TestMachine &)> set;
    uint64_t lines;
    double hz;
};

const RateCase kRates[] = {
    {"Mode13h", [](TestMachine &t) { t.bios(0x00, 0x13); }, 449, 70.086},
    {"ModeX320x240", mode_x, 527, 59.71},
    {"Mode12h640x480", [](TestMachine &t) { t.bios(0x00, 0x12); }, 525, 59.94},
    {"Mode10h640x350", [](TestMachine &t) { t.bios(0x00, 0x10); }, 449, 70.086},
};

class Rates : public testing::TestWithParam<RateCase> {};

class FormatDisplay final : public Display {
public:
    explicit FormatDisplay(double *hz) : hz_(hz) {}
    void show(const Picture &p) override { *hz_ = p.format.refresh_hz; }

private:
    double *hz_;
};

// Three emulated seconds hold the rate's refreshes, each seen once as a pulse
// of the status register by a program waiting for them; the picture says
// the same rate.
TEST_P(Rates, RefreshesPerEmulatedSecondFollowTheRegisters) {
    const RateCase &c = GetParam();
    double shown_hz = 0;
    TestMachine t(make_virtual_clock(), {}, nullptr, std::make_unique<FormatDisplay>(&shown_hz));
    c.set(t);
    // The refresh after the mode set has the new timing: its pulse is where
    // counting starts.
    t.wretrace();
    t.wretrace();
    const uint64_t start = t.m->now(), refreshes = t.m->refreshes(), seen = t.m->retraces_seen();
    while (t.m->now() - start < 3 * kDotClockHz) t.wretrace();
    const double seconds = (double)(t.m->now() - start) / kDotClockHz;
    const double per_second = (double)(t.m->retraces_seen() - seen) / seconds;
    EXPECT_NEAR(per_second, c.hz, 0.01);
    EXPECT_NEAR((double)(t.m->refreshes() - refreshes) / seconds, c.hz, 1 / seconds);
    EXPECT_NEAR(shown_hz, c.hz, 0.01);
    EXPECT_EQ(t.m->retraces_seen_late(), 0u);
}

// On the real clock a wait sleeps towards the mode's own pulse: never past
// its start, and every retrace is seen in it.
TEST_P(Rates, RealClockWaitsSleepToTheModesOwnPulse) {
    const RateCase &c = GetParam();
    auto owned = std::make_unique<FakeHostClock>();
    FakeHostClock *clock = owned.get();
    TestMachine t(std::move(owned));
    c.set(t);
    t.wretrace();
    t.wretrace();
    const uint64_t seen = t.m->retraces_seen();
    clock->sleeps.clear();
    for (int i = 0; i < 20; i++) t.wretrace();
    EXPECT_EQ(t.m->retraces_seen() - seen, 20u);
    EXPECT_EQ(t.m->retraces_seen_late(), 0u);
    const double frame_dots = (double)kDotClockHz / c.hz;
    ASSERT_FALSE(clock->sleeps.empty());
    // 20 waits span 20 of the mode's refreshes, not mode 0x13's.
    EXPECT_NEAR((double)(clock->now() - clock->sleeps.front()), 19.5 * frame_dots, 1.0 * frame_dots);
}

INSTANTIATE_TEST_SUITE_P(Timing, Rates, testing::ValuesIn(kRates),
                         [](const testing::TestParamInfo<RateCase> &i) { return std::string(i.param.name); });

TEST(BeamTiming, RegisterTablesGiveTheirTotals) {
    std::vector<uint8_t> window(65536);
    VgaRegisters vga(window.data());
    const struct {
        uint8_t mode;
        uint64_t line_dots, lines, display_lines, retrace_start, retrace_end;
    } cases[] = {
        {0x13, 800, 449, 400, 412, 414}, {0x0D, 800, 449, 400, 412, 414}, {0x10, 800, 449, 350, 387, 389},
        {0x12, 800, 525, 480, 490, 492},
    };
    for (const auto &c : cases) {
        vga.load(*mode_registers(c.mode));
        const FrameShape s = frame_shape(vga);
        EXPECT_EQ(s.line_dots, c.line_dots) << (int)c.mode;
        EXPECT_EQ(s.lines, c.lines) << (int)c.mode;
        EXPECT_EQ(s.display_lines, c.display_lines) << (int)c.mode;
        EXPECT_EQ(s.retrace_start, c.retrace_start) << (int)c.mode;
        EXPECT_EQ(s.retrace_end, c.retrace_end) << (int)c.mode;
    }
    // A 900-dot text line on the 28 MHz clock lasts 800 dots of the 25 MHz
    // time base, to the nearest.
    vga.load(*mode_registers(0x13));
    vga.misc.set(0x67);
    vga.sequencer.write(0x01, 0x00);
    EXPECT_EQ(frame_shape(vga).line_dots, 800u);
    // Totals no monitor would take still give a refresh with one pulse.
    vga.crtc.write(0x11, 0x00);
    vga.crtc.write(0x06, 0x00);
    vga.crtc.write(0x07, 0x00);
    const FrameShape odd = frame_shape(vga);
    EXPECT_EQ(odd.lines, 2u);
    EXPECT_LT(odd.display_lines, odd.lines);
    EXPECT_LT(odd.retrace_start, odd.retrace_end);
    EXPECT_LE(odd.retrace_end, odd.lines);
}

// A timing written mid-refresh leaves that refresh and the start of the
// next where they were; the refreshes after it have the new length, and a
// second write before the next refresh replaces the first.
TEST(BeamTiming, ChangeTakesEffectAtTheNextRefresh) {
    BeamTiming timing;
    FrameShape x;
    x.lines = 527;
    x.display_lines = 480;
    x.retrace_start = 490;
    x.retrace_end = 492;
    const uint64_t mid = 3 * kDotsPerFrame + kDotsPerFrame / 2;
    FrameShape other = x;
    other.lines = 600;
    timing.follow(other, mid);
    timing.follow(x, mid + 10);
    EXPECT_EQ(timing.frame_start(3), 3 * kDotsPerFrame);
    EXPECT_EQ(timing.frame_start(4), 4 * kDotsPerFrame);
    EXPECT_EQ(timing.frame_start(5), 4 * kDotsPerFrame + 527 * 800);
    EXPECT_EQ(timing.frame(4 * kDotsPerFrame - 1), 3u);
    EXPECT_EQ(timing.frame(4 * kDotsPerFrame + 527 * 800), 5u);
    EXPECT_EQ(timing.next_retrace_start(mid), 3 * kDotsPerFrame + kRetraceStart);
    EXPECT_EQ(timing.next_retrace_start(3 * kDotsPerFrame + kRetraceStart), 4 * kDotsPerFrame + 490 * 800);
    EXPECT_EQ(timing.next_retrace_start(4 * kDotsPerFrame + 490 * 800), 4 * kDotsPerFrame + 527 * 800 + 490 * 800);
    // Blanks are counted across the change: one a displayed line.
    EXPECT_EQ(timing.blanks_started(4 * kDotsPerFrame + 527 * 800 - 1), 4 * 400 + 480u);
    // Set back before it began: no change at all.
    timing.follow(FrameShape{}, mid + 20);
    EXPECT_EQ(timing.frame_start(5), 5 * kDotsPerFrame);
}

}  // namespace
