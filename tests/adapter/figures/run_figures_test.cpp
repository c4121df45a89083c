// The run's line at exit names the frames a recording dropped whenever the
// run recorded (none dropped included, so a reader sees the encoder kept
// up), and says nothing of recordings in a run without one.
#include <gtest/gtest.h>

#include <string>

#include "figures/run_figures.h"

namespace {

using namespace vga;

TEST(RunFigures, TheFramesARecordingDroppedAreNamedWhenTheRunRecorded) {
    const struct {
        bool recorded;
        uint64_t dropped;
        const char *want;   // null: no word of recordings
    } cases[] = {
        {false, 0, nullptr},
        {true, 0, ", 0 recorded frames dropped, "},
        {true, 17, ", 17 recorded frames dropped, "},
    };
    const RunFigures figures;
    for (const auto &c : cases) {
        RunCounts counts;
        counts.refreshes = 700;
        counts.recorded = c.recorded;
        counts.frames_dropped = c.dropped;
        const std::string line = figures.line(counts);
        SCOPED_TRACE(line);
        if (c.want) EXPECT_NE(line.find(c.want), std::string::npos);
        else EXPECT_EQ(line.find("recorded"), std::string::npos);
        EXPECT_NE(line.find(" s cpu"), std::string::npos);   // the line's end still there
    }
}

}  // namespace
