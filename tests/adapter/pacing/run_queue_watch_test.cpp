// When a wait reads the host's time-taken figure: every wait while the host
// takes time from the thread, one in 16 while it does not.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "pacing/run_queue_watch.h"

namespace {

using vga::RunQueueWatch;
using vga::kDotsPerFrame;

// A program that waits once a refresh: the emulated time at its waits.
struct Watch {
    RunQueueWatch w;
    uint64_t t = 0;
    bool look_at_wait() { return w.look_at_wait(t += kDotsPerFrame); }
    void looked(int64_t figure) { w.looked(figure, t); }
    bool look_within_wait() const { return w.look_within_wait(t); }
    void retrace_lost() { w.retrace_lost(t); }
};

constexpr int64_t kPulse = RunQueueWatch::kTakingNs;

// `waits` waits on a host that takes `per_wait` ns from the thread at each;
// returns how many of the last `counted` read the figure.
int looks(Watch &w, int64_t &figure, int waits, int64_t per_wait, int counted) {
    int n = 0;
    for (int i = 0; i < waits; i++) {
        figure += per_wait;
        if (!w.look_at_wait()) continue;
        w.looked(figure);
        if (i >= waits - counted) n++;
    }
    return n;
}

TEST(RunQueueWatch, EveryWaitLooksWhileTheHostTakesTimeOneInSixteenWhileItDoesNot) {
    struct Case {
        const char *what;
        int64_t per_wait;
        int looks_of_the_last_160;
    };
    const Case cases[] = {
        {"a quiet host", 0, 10},
        {"a host taking a little: a pulse over 32 waits", kPulse / 32, 10},
        {"a host taking a pulse within 16 waits", kPulse / 16 + 1, 160},
        {"a host taking more than a pulse at each wait", 3 * kPulse, 160},
    };
    for (const Case &c : cases) {
        Watch w;
        int64_t figure = 1000;
        EXPECT_EQ(looks(w, figure, 800, c.per_wait, 160), c.looks_of_the_last_160) << c.what;
    }
}

TEST(RunQueueWatch, TheRunStartsWatchedUntilTheHostShowsItselfQuiet) {
    Watch w;
    int64_t figure = 0;
    EXPECT_EQ(looks(w, figure, (int)RunQueueWatch::kWatchWaits, 0, (int)RunQueueWatch::kWatchWaits),
              (int)RunQueueWatch::kWatchWaits);
    EXPECT_EQ(looks(w, figure, 64, 0, 64), 4);
}

// The host starts taking time: seen at the next look, within 16 waits, and
// then every wait looks for 128 waits after the one that saw it.
TEST(RunQueueWatch, TakingSeenAtAQuietLookIsWatchedForTheNextWaits) {
    Watch w;
    int64_t figure = 0;
    looks(w, figure, 400, 0, 0);
    figure += kPulse;   // taken once, between looks
    std::string trace;
    for (int i = 0; i < 200; i++) {
        const bool look = w.look_at_wait();
        if (look) w.looked(figure);
        trace += look ? 'L' : '.';
    }
    const size_t first = trace.find('L');
    ASSERT_LT(first, 16u) << trace;
    EXPECT_EQ(trace.substr(first, 129), std::string(129, 'L')) << trace;
    EXPECT_EQ(trace.substr(first + 129, 15), std::string(15, '.')) << trace;
}

// A retrace lost in a wait that did not look: that wait looks at its next
// sleep, and every wait after it.
TEST(RunQueueWatch, ARetraceLostWithoutALookIsWatchedAtOnce) {
    Watch w;
    int64_t figure = 0;
    looks(w, figure, 400, 0, 0);
    ASSERT_FALSE(w.look_at_wait());
    EXPECT_FALSE(w.look_within_wait());
    w.retrace_lost();
    EXPECT_TRUE(w.look_within_wait());
    EXPECT_EQ(looks(w, figure, 100, 0, 100), 100);
}

}  // namespace
