// Programs that use the adapter from more than one thread, as Linux
// programs often do (an audio or input thread beside the drawing one), run
// as a user runs them, headless, ended by a scripted key. Each entry point
// is serialized, so they end as a one-threaded program does: the credit
// printed, the recording whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/gif_frames.h"
#include "support/run_program.h"

namespace {

struct Case {
    const char *name;
    const char *path;
    const char *clock;
};

// Named in GoogleTest's messages as in the test's name.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class TwoThreads : public testing::TestWithParam<Case> {};

TEST_P(TwoThreads, EndCleanlyWithAWholeRecording) {
    const Case &c = GetParam();
    const std::string gif = scratch_dir() + "/run.gif";
    const RunResult r = run_program(c.path, {{"VGA_DISPLAY", "none"},
                                             {"VGA_CLOCK", c.clock},
                                             {"VGA_KEY_AFTER", "60"},
                                             {"VGA_RECORD", gif},
                                             {"VGA_STATS", "1"}},
                                    60);
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "done");
    // Nothing on stderr but the figures at exit.
    double emulated = 0;
    EXPECT_EQ(std::sscanf(r.err.c_str(), "vga: %*f s wall, %lf s emulated,", &emulated), 1) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    std::string error;
    const std::vector<GifFrame> frames = read_gif_frames(gif, error);
    EXPECT_EQ(error, "");
    EXPECT_GE(frames.size(), 2u);   // the threads' pictures changed from refresh to refresh
    int total = 0;
    for (const GifFrame &f : frames) total += f.delay_cs;
    // 60 refreshes of 14.268 ms (86 hundredths) until the key; how many
    // more the threads take to see it and end depends on which runs when
    // (on the virtual clock the drawing thread's polls move time while the
    // one that polls the keyboard waits for the adapter), but the
    // recording covers the run in graphics mode, which is all of the run's
    // emulated time but the moments before and after: to a hundredth or two
    // on the virtual clock, where no time passes without an access. On the
    // real clock the start before the mode set and the end in text mode,
    // which a busy host may hold off for a while, are emulated time too.
    EXPECT_LE(total, emulated * 100 + 2.5) << r.err;
    if (std::string(c.clock) == "virtual") {
        EXPECT_GE(total, 85);
        EXPECT_GE(total, emulated * 100 - 2.5) << r.err;
    } else {
        EXPECT_GE(total, 60);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, TwoThreads,
                         testing::Values(Case{"BothWaitAndFlipVirtual", TWO_THREADS_FLIP_PATH, "virtual"},
                                         Case{"BothWaitAndFlipReal", TWO_THREADS_FLIP_PATH, "real"},
                                         Case{"OneDrawsOnePollsVirtual", DRAW_AND_POLL_PATH, "virtual"},
                                         Case{"OneDrawsOnePollsReal", DRAW_AND_POLL_PATH, "real"}),
                         [](const testing::TestParamInfo<Case> &p) { return p.param.name; });

}  // namespace
