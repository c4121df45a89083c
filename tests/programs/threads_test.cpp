// Programs that use the adapter from more than one thread, as Linux
// programs often do (an audio or input thread beside the drawing one), run
// as a user runs them, headless, ended by a scripted key. Each entry point
// is serialized, so they end as a one-threaded program does: the credit
// printed, the recording whole.
#include <gtest/gtest.h>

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
                                             {"VGA_STATS", ""}},
                                    60);
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "done");
    EXPECT_EQ(r.err, "");
    std::string error;
    const std::vector<GifFrame> frames = read_gif_frames(gif, error);
    EXPECT_EQ(error, "");
    EXPECT_GE(frames.size(), 2u);   // the threads' pictures changed from refresh to refresh
    int total = 0;
    for (const GifFrame &f : frames) total += f.delay_cs;
    // 60 refreshes of 14.268 ms (86 hundredths) until the key; the thread
    // that did not see it finishes the frame it waits for, a refresh or two
    // more, before the program leaves graphics mode.
    EXPECT_GE(total, 85);
    EXPECT_LE(total, 90);
}

INSTANTIATE_TEST_SUITE_P(Programs, TwoThreads,
                         testing::Values(Case{"BothWaitAndFlipVirtual", TWO_THREADS_FLIP_PATH, "virtual"},
                                         Case{"BothWaitAndFlipReal", TWO_THREADS_FLIP_PATH, "real"},
                                         Case{"OneDrawsOnePollsVirtual", DRAW_AND_POLL_PATH, "virtual"},
                                         Case{"OneDrawsOnePollsReal", DRAW_AND_POLL_PATH, "real"}),
                         [](const testing::TestParamInfo<Case> &p) { return p.param.name; });

}  // namespace
