// The program's frames as its retrace waits show them, on a machine of the
// test's own: the time from a retrace seen to the next wait, and the waits
// that missed a retrace.
#include <gtest/gtest.h>

#include "adapter/machine_fixture.h"
#include "device/timing.h"
#include "figures/retrace_waits.h"

namespace {

using namespace vga;

// Frames of 2 ms, but every third of 20 ms, which misses the retrace after
// it: that wait ends a refresh late.
TEST(RetraceWaits, FrameTimesAndLateFramesOfAProgram) {
    TestMachine t;
    t.wretrace();
    for (int frame = 0; frame < 9; frame++) {
        t.m->delay(frame % 3 == 2 ? 20 : 2);
        t.wretrace();
    }
    const RetraceWaits &waits = t.m->retrace_waits();
    EXPECT_EQ(waits.late(), 3u);
    EXPECT_EQ(waits.frames(), 9u);
    std::array<uint64_t, RetraceWaits::kHistory> history;
    ASSERT_EQ(waits.history(history), 9u);
    for (int frame = 0; frame < 9; frame++) {
        const double ms = (double)history[(size_t)frame] * 1000 / kDotClockHz;
        EXPECT_NEAR(ms, frame % 3 == 2 ? 20 : 2, 0.1) << frame;
    }
}

// Only the newest frame times are kept, oldest first.
TEST(RetraceWaits, TheHistoryKeepsTheNewest) {
    RetraceWaits waits;
    uint64_t t = kRetraceStart;
    for (uint64_t frame = 0; frame < RetraceWaits::kHistory + 10; frame++) {
        waits.status_read(t, true);
        waits.status_read(t + 100 + frame, false);   // the next wait begins
        waits.status_read(t + 200 + frame, false);
        t += kDotsPerFrame;
    }
    std::array<uint64_t, RetraceWaits::kHistory> history;
    ASSERT_EQ(waits.history(history), RetraceWaits::kHistory);
    EXPECT_EQ(history.front(), 110u);
    EXPECT_EQ(history.back(), 100u + RetraceWaits::kHistory + 9);
    EXPECT_EQ(waits.late(), 0u);
    EXPECT_EQ(waits.take_longest(), 100u + RetraceWaits::kHistory + 9);
    EXPECT_EQ(waits.take_longest(), 0u);
}

}  // namespace
