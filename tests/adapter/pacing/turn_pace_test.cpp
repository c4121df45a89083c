// A turn between two accesses of a program racing the beam that took many
// times its kind's quickest, past a change of the status register, is held
// back to where the quickest would have brought it (one longer than a
// refresh only where the kernel counts most of it the host's); anything
// else keeps its time.
#include <gtest/gtest.h>

#include <vector>

#include "device/timing.h"
#include "pacing/turn_pace.h"

namespace {

using namespace vga;

constexpr uint64_t kChange = 10 * kDotsPerLine + kHBlankStart;   // a line's blank begins

struct Turn {
    AccessKind kind;
    uint64_t dots;
};

constexpr AccessKind S = AccessKind::StatusRead, W = AccessKind::Write;

TEST(TurnPace, OnlyALongTurnOfARacingProgramPastAChangeIsHeldBack) {
    struct Case {
        const char *what;
        std::vector<Turn> turns;   // before the last, ending 200 dots before the change
        Turn last;                 // from the access before it, ending past or short of the change
        bool racing;
        bool held;
        uint64_t taken = 0;        // the kernel's count of the host's taking in the last turn
    };
    const Turn long_write{W, 2 * kDotsPerLine};
    const std::vector<Turn> line{{S, 6}, {S, 5}, {W, 7}, {W, 4}, {W, 4}, {W, 4}, {S, 5}};
    const Case cases[] = {
        {"a write two lines after the last", line, long_write, true, true},
        {"a status read two lines after a write", line, {S, 2 * kDotsPerLine}, true, true},
        {"the same in a program not racing the beam", line, long_write, false, false},
        {"a kind of turn not taken before: nothing to go by", {{S, 6}, {S, 5}}, long_write, true, false},
        {"a long turn that ends at the change", line, {W, 0}, true, false},
        {"a long turn that ends a dot past the change", line, {W, 1}, true, true},
        {"longer than a refresh: the program's own work", line, {W, kDotsPerFrame + 1}, true, false},
        {"longer than a refresh, the kernel counting most of it the host's", line, {W, 2 * kDotsPerFrame}, true, true,
         kDotsPerFrame},
        {"longer than a refresh, the kernel counting less than half the host's", line, {W, 2 * kDotsPerFrame}, true,
         false, kDotsPerFrame - 1},
        {"a kind that works 50 us every turn", {{S, 5}, {W, 1250}, {S, 5}, {W, 1260}, {S, 5}}, {W, 2000}, true, false},
        {"a kind that works 5 us every turn, then the host takes 3 lines", {{S, 5}, {W, 125}, {S, 5}, {W, 126}, {S, 5}},
         {W, 3 * kDotsPerLine}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TurnPace pace;
        uint64_t before = 0;
        for (const Turn &turn : c.turns) before += turn.dots;
        uint64_t t = kChange - 200 - before;
        pace.at(AccessKind::Other, t);
        for (const Turn &turn : c.turns) {
            t += turn.dots;
            ASSERT_EQ(pace.judge(turn.kind, t, kChange, c.racing), t);
            pace.at(turn.kind, t);
        }
        // The last turn: one of up to a dot ends that far past the change.
        const uint64_t last = c.last.dots > 1 ? t + c.last.dots : kChange + c.last.dots;
        const uint64_t to = pace.judge(c.last.kind, last, kChange, c.racing, c.taken);
        if (!c.held) {
            EXPECT_EQ(to, last);
            continue;
        }
        // The quickest of the kind after the turn before it.
        uint64_t quickest = UINT64_MAX;
        for (size_t i = 1; i < c.turns.size(); i++)
            if (c.turns[i].kind == c.last.kind && c.turns[i - 1].kind == c.turns.back().kind)
                quickest = std::min(quickest, c.turns[i].dots);
        EXPECT_EQ(to, t + quickest);
    }
}

TEST(TurnPace, ForgettingTheLastAccessBeginsNoTurn) {
    TurnPace pace;
    uint64_t t = kChange - 100;
    for (int i = 0; i < 8; i++) {
        pace.at(W, t);
        t += 4;
        ASSERT_EQ(pace.judge(W, t, kChange, true), t);
    }
    pace.at(W, t);
    pace.forget();   // the thread slept
    EXPECT_FALSE(pace.has_last());
    const uint64_t after = t + 5 * kDotsPerLine;
    EXPECT_EQ(pace.judge(W, after, kChange, true), after);
}

// A pace that changes for good (another effect, a mode set) is judged by
// its new quickest within two generations, not by the old one for ever.
TEST(TurnPace, AnOldQuickestAgesOut) {
    TurnPace pace;
    uint64_t t = 0;
    pace.at(W, t);
    for (uint32_t i = 0; i < 2 * TurnPace::kGeneration; i++) {
        t += 4;
        pace.judge(W, t, 0, false);
        pace.at(W, t);
    }
    // Now every turn takes 200 dots: the first ones are taken for the
    // host's, past a change at each.
    for (uint32_t i = 0; i < 2 * TurnPace::kGeneration; i++) {
        t += 200;
        pace.judge(W, t, 0, false);
        pace.at(W, t);
    }
    t += 200;
    EXPECT_EQ(pace.judge(W, t, 0, true), t);
}

}  // namespace
