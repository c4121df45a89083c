#include <gtest/gtest.h>

#include "device/input_status.h"
#include "device/timing.h"

namespace {

using namespace vga;

TEST(InputStatus, Bit3IsSetForExactlyTheTwoRetraceLines) {
    InputStatus s(0);
    uint64_t edges = 0;
    bool last = false;
    for (uint64_t t = 0; t < 3 * kDotsPerFrame; t += 25) {
        const bool bit3 = s.read(t) & 0x08;
        const uint64_t f = t % kDotsPerFrame;
        EXPECT_EQ(bit3, f >= 412 * kDotsPerLine && f < 414 * kDotsPerLine) << t;
        edges += bit3 && !last;
        last = bit3;
    }
    EXPECT_EQ(edges, 3u);
    EXPECT_EQ(s.retraces_seen(), 3u);
}

TEST(InputStatus, Bit0MarksBlankedDisplay) {
    InputStatus s(0);
    EXPECT_EQ(s.read(10 * kDotsPerLine + 100) & 0x01, 0);              // active pixels
    EXPECT_EQ(s.read(10 * kDotsPerLine + 700) & 0x01, 1);              // horizontal blank
    EXPECT_EQ(s.read(420 * kDotsPerLine + 100) & 0x01, 1);             // vertical blank
    EXPECT_EQ(s.read(kDotsPerFrame + 5 * kDotsPerLine) & 0x01, 0);     // next frame, active
}

TEST(InputStatus, ARetraceMissedBetweenReadsIsSeenOnce) {
    InputStatus s(0);
    EXPECT_EQ(s.read(100) & 0x08, 0);
    // The host paused the program over the whole pulse.
    const uint64_t after_pulse = 420 * kDotsPerLine;
    EXPECT_EQ(s.read(after_pulse) & 0x08, 0x08);
    EXPECT_EQ(s.read(after_pulse + 25) & 0x08, 0);
    // Several frames missed at once are still one retrace seen, not several.
    EXPECT_EQ(s.read(5 * kDotsPerFrame + 100) & 0x08, 0x08);
    EXPECT_EQ(s.read(5 * kDotsPerFrame + 125) & 0x08, 0);
    EXPECT_EQ(s.retraces_seen(), 2u);
}

TEST(InputStatus, PollingWithLongPausesMissesNoRetrace) {
    // Every read lands 3000 dots (more than the 1600-dot pulse) after the last.
    InputStatus s(0);
    for (uint64_t t = 0; t < 100 * kDotsPerFrame; t += 3000) s.read(t);
    EXPECT_EQ(s.retraces_seen(), 100u);
}

TEST(InputStatus, NextRetraceStart) {
    EXPECT_EQ(InputStatus::next_retrace_start(0), kRetraceStart);
    EXPECT_EQ(InputStatus::next_retrace_start(kRetraceStart - 1), kRetraceStart);
    EXPECT_EQ(InputStatus::next_retrace_start(kRetraceStart), kDotsPerFrame + kRetraceStart);
    EXPECT_EQ(InputStatus::next_retrace_start(kDotsPerFrame), kDotsPerFrame + kRetraceStart);
}

TEST(Timing, RefreshRateAndCentiseconds) {
    EXPECT_NEAR((double)kDotClockHz / kDotsPerFrame, 70.086, 0.001);
    EXPECT_EQ(centiseconds(refresh_time(70086)), 100000u);   // 70086 refreshes: 1000 s
    EXPECT_EQ(centiseconds(refresh_time(1)), 1u);
    EXPECT_EQ(centiseconds(refresh_time(2)), 3u);
}

}  // namespace
