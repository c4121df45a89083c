// The pace of frames to a terminal, from what its writes took.
#include <gtest/gtest.h>

#include "host/terminal/terminal_pace.h"

namespace {

using namespace vga;

TEST(TerminalPace, ATerminalThatKeepsUpIsNeverHeldBack) {
    TerminalPace pace;
    for (int f = 0; f < 10; f++) {
        const double start = f / 70.0;
        pace.written(start, start + 0.0001, 30000, 0, 0);
        EXPECT_LE(pace.next_frame_at(), start + 0.0001);
    }
    EXPECT_EQ(pace.rate(), 0);
}

TEST(TerminalPace, ASlowTerminalGetsTheNextFrameOnlyAfterTakingThisOneAndResting) {
    const struct {
        const char *what;
        size_t bytes;
        double rate;         // the terminal's bytes a second
        double want_after;   // seconds from the frame's start
    } cases[] = {
        // tmux taking 320 kB at 16 MB/s: busy 20 ms, then 80 ms of rest
        // (it spends a fifth of its time on the picture).
        {"tmux, colour cycling", 320000, 16e6, 0.020 / kTerminalShare},
        // A slow link: 100 kB at 100 kB/s is a second; half a second's rest.
        {"a slow link", 100000, 1e5, 1.0 + kLongestRest},
    };
    for (const auto &c : cases) {
        TerminalPace pace;
        // All but the first 20 kB (the kernel's buffer) went out as the
        // terminal took it.
        const size_t waited = c.bytes - 20000;
        pace.written(5.0, 5.0 + waited / c.rate, c.bytes, waited, waited / c.rate);
        EXPECT_NEAR(pace.rate(), c.rate, c.rate * 1e-6) << c.what;
        EXPECT_NEAR(pace.next_frame_at() - 5.0, c.want_after, 1e-6) << c.what;
        // Never sooner than the terminal needs for the whole frame.
        EXPECT_GE(pace.next_frame_at() - 5.0, c.bytes / c.rate) << c.what;
    }
}

TEST(TerminalPace, ASlowerTerminalIsBelievedAtOnceAFasterOneByDegrees) {
    TerminalPace pace;
    pace.written(0, 0.01, 100000, 100000, 0.01);   // 10 MB/s
    EXPECT_NEAR(pace.rate(), 1e7, 1);
    pace.written(1, 1.1, 100000, 100000, 0.1);     // 1 MB/s: at once
    EXPECT_NEAR(pace.rate(), 1e6, 1);
    pace.written(2, 2.01, 100000, 100000, 0.01);   // 10 MB/s again: part of the way
    EXPECT_GT(pace.rate(), 1e6);
    EXPECT_LT(pace.rate(), 1e7);
    // Frames that never waited: the terminal may be faster still; the rate
    // rises until a wait measures it.
    const double before = pace.rate();
    pace.written(3, 3.0001, 100000, 0, 0);
    EXPECT_GT(pace.rate(), before);
}

TEST(TerminalPace, AShortWaitOrOneForAFewBytesIsNoMeasureOfTheRate) {
    TerminalPace pace;
    pace.written(0, 0.0001, 4096, 4096, 0.0001);   // the kernel's bookkeeping
    EXPECT_EQ(pace.rate(), 0);
    EXPECT_LE(pace.next_frame_at(), 0.0001);
    // The last 178 bytes of a frame waited 43 ms for a terminal that reads
    // in bites: it is behind, but 4 kB/s is not its rate.
    pace.written(1, 1.043, 8370, 178, 0.043);
    EXPECT_EQ(pace.rate(), 0);
    EXPECT_LE(pace.next_frame_at(), 1.043);
    pace.written(2, 2.01, 100000, 80000, 0.01);    // 8 MB/s
    const double rate = pace.rate();
    pace.written(3, 3.043, 8370, 178, 0.043);      // behind again: no faster, no slower
    EXPECT_EQ(pace.rate(), rate);
}

TEST(TerminalPace, AFrameThatTookLongerToWriteThanTheRateSaysCountsAsLongAsItTook) {
    TerminalPace pace;
    pace.written(0, 0.01, 100000, 100000, 0.01);   // 10 MB/s
    pace.written(1, 1.2, 20000, 0, 0.0005);        // 20 kB that took 200 ms to write
    EXPECT_GE(pace.next_frame_at(), 1.2 + std::min(0.2 * (1 / kTerminalShare - 1), kLongestRest) - 1e-9);
}

}  // namespace
