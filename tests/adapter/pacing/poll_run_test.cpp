// A poll that came late past a change of the status register is held back
// to the change only in a loop that went round fast before: a loop that
// works between its polls goes round slowly every time, and keeps its time.
#include <gtest/gtest.h>

#include <vector>

#include "device/timing.h"
#include "pacing/poll_run.h"

namespace {

using namespace vga;

constexpr uint64_t kChange = 10 * kDotsPerLine + kHBlankStart;   // a line's blank begins

TEST(PollRun, OnlyALoopThatWentRoundFastIsHeldBackToTheChange) {
    struct Case {
        const char *what;
        std::vector<uint64_t> turns;   // the run's turns before the last poll (dots)
        uint64_t last;                 // when the last poll comes
        uint64_t held_to;
    };
    const uint64_t long_after = kChange + 3 * kDotsPerLine;
    const Case cases[] = {
        {"fast turns, then one past the change", {4, 5, 4}, long_after, kChange},
        {"fast turns, then one just past the change", {4, 5, 4}, kChange + PollRun::kLatePoll - 1, kChange + PollRun::kLatePoll - 1},
        {"fast turns, then one late past half the blank", {4, 5, 4}, kChange + PollRun::kLatePoll, kChange},
        {"the first turn of a run: nothing to go by", {}, long_after, long_after},
        {"a loop that works 50 us a turn", {1250, 1260, 1255}, long_after, long_after},
        {"a loop that works 5 us a turn, then the host takes 3 lines", {125, 126}, kChange + 3 * kDotsPerLine + 2500, kChange},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PollRun run;
        run.begin();
        uint64_t t = kChange - 3000;
        // The turns before the last end before the change.
        for (const uint64_t turn : c.turns) {
            EXPECT_EQ(run.polled(t, t + turn, kChange), t + turn);
            t += turn;
        }
        if (c.turns.empty()) {
            EXPECT_EQ(run.polled(t, c.last, kChange), c.last);
            continue;
        }
        EXPECT_EQ(run.polled(t, c.last, kChange), c.held_to);
    }
}

}  // namespace
