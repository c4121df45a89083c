#include <gtest/gtest.h>

#include <vector>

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
    struct Case {
        uint64_t t;
        int bit0;
    } cases[] = {
        {10 * kDotsPerLine + 100, 0},                   // active pixels
        {10 * kDotsPerLine + kHBlankStart - 1, 0},      // the last dot before the blank
        {10 * kDotsPerLine + kHBlankStart, 1},          // horizontal blank
        {10 * kDotsPerLine + kHBlankEnd - 1, 1},
        {10 * kDotsPerLine + kHBlankEnd, 0},
        {399 * kDotsPerLine + 100, 0},                  // the last visible line
        {400 * kDotsPerLine, 1},                        // the vertical blank's first dot
        {405 * kDotsPerLine + 100, 1},                  // the blank before the pulse
        {411 * kDotsPerLine + 799, 1},                  // its last dot before the pulse
        {412 * kDotsPerLine + 100, 1},                  // in the pulse
        {420 * kDotsPerLine + 100, 1},                  // the blank after it
        {448 * kDotsPerLine + 799, 1},                  // its last dot
        {kDotsPerFrame + 5 * kDotsPerLine, 0},          // next frame, active
    };
    for (const Case &c : cases) {
        // Read just after the last blank that began, so no latch is in play.
        InputStatus s(c.t - 1);
        EXPECT_EQ(s.read(c.t) & 0x01, c.bit0) << "line " << c.t / kDotsPerLine % kLinesPerFrame << " dot "
                                              << c.t % kDotsPerLine;
    }
}

// A loop that waits for the blank's rising edge, polling every bus cycle,
// runs once per visible line and once for the vertical blank.
TEST(InputStatus, AWaitForTheBlankRunsOncePerLine) {
    InputStatus s(0);
    uint64_t t = 0, edges = 0;
    bool last = true;   // frame 0 starts at the end of a vertical blank
    std::vector<uint64_t> lines;
    for (; t < 2 * kDotsPerFrame; t += 25) {
        const bool blank = s.read(t) & 0x01;
        if (blank && !last) {
            edges++;
            lines.push_back(t / kDotsPerLine % kLinesPerFrame);
        }
        last = blank;
    }
    EXPECT_EQ(edges, 2 * 400u);
    for (size_t i = 0; i < 400; i++) EXPECT_EQ(lines[i], i) << i;   // each at the end of its line's pixels
}

TEST(InputStatus, ABlankThatCameAndWentBetweenTwoReadsIsSeenOnce) {
    InputStatus s(0);
    EXPECT_EQ(s.read(10 * kDotsPerLine + 100) & 0x01, 1);   // lines 0..9 blanked since: seen once
    EXPECT_EQ(s.read(10 * kDotsPerLine + 125) & 0x01, 0);
    EXPECT_EQ(s.read(10 * kDotsPerLine + 600) & 0x01, 0);   // no blank began in between
    EXPECT_EQ(s.read(11 * kDotsPerLine + 100) & 0x01, 1);   // line 10's blank, missed
    EXPECT_EQ(s.read(11 * kDotsPerLine + 125) & 0x01, 0);
    // The retrace's own latch still reports the blank with it.
    EXPECT_EQ(s.read(kDotsPerFrame + 100) & 0x09, 0x09);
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
    const InputStatus s(0);
    EXPECT_EQ(s.next_retrace_start(0), kRetraceStart);
    EXPECT_EQ(s.next_retrace_start(kRetraceStart - 1), kRetraceStart);
    EXPECT_EQ(s.next_retrace_start(kRetraceStart), kDotsPerFrame + kRetraceStart);
    EXPECT_EQ(s.next_retrace_start(kDotsPerFrame), kDotsPerFrame + kRetraceStart);
}

TEST(Timing, RefreshRateAndCentiseconds) {
    EXPECT_NEAR((double)kDotClockHz / kDotsPerFrame, 70.086, 0.001);
    EXPECT_EQ(centiseconds(refresh_time(70086)), 100000u);   // 70086 refreshes: 1000 s
    EXPECT_EQ(centiseconds(refresh_time(1)), 1u);
    EXPECT_EQ(centiseconds(refresh_time(2)), 3u);
}

}  // namespace
