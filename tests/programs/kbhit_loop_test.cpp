// A loop that works between key polls is never slowed by them. Only the
// gross slowdown is a test (the loop paced to one poll per refresh drew
// about 70 pixels a second); how close a working loop comes to the same
// loop without kbhit is the benchmark's to show (bench/adapter/kbhit_bench).
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace {

TEST(KeyPoll, PixelsBetweenPollsOnTheRealClockRunAtTheSpeedOfMemory) {
    // Half a second: 35 refreshes.
    const RunResult r = run_program(PIXELS_UNTIL_KEY_PATH, {{"VGA_DISPLAY", "none"},
                                                            {"VGA_CLOCK", "real"},
                                                            {"VGA_KEY_AFTER", "35"},
                                                            {"VGA_RECORD", ""},
                                                            {"VGA_STATS", ""}},
                                    30);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const unsigned long pixels = std::stoul(r.out);
    // A pixel, two rand() and a poll take well under a microsecond; paced
    // polls would give about 35. A hundred thousand leaves room for a slow,
    // shared or sanitized machine.
    EXPECT_GT(pixels, 100000ul);
}

}  // namespace
