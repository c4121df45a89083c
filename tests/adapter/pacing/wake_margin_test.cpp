// The margin a wait for the retrace wakes by, from the lateness of the
// host's recent wake-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <random>
#include <vector>

#include "pacing/wake_margin.h"

namespace {

using vga::WakeMargin;

uint64_t margin_after(const std::vector<uint64_t> &lateness) {
    WakeMargin w;
    uint64_t t = 1000000;
    for (uint64_t late : lateness) {
        w.record(t, t + late);
        t += 100000;
    }
    return w.margin();
}

std::vector<uint64_t> repeat(uint64_t late, size_t n) { return std::vector<uint64_t>(n, late); }

std::vector<uint64_t> operator+(std::vector<uint64_t> a, const std::vector<uint64_t> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The margin for a wake that late: it lands kInPulse - kGuard into the pulse.
uint64_t covering(uint64_t late) {
    return (late > WakeMargin::kInPulse ? late - WakeMargin::kInPulse : 0) + WakeMargin::kGuard;
}

TEST(WakeMargin, TheMarginCoversNearlyAllRecentWakes) {
    constexpr uint64_t G = WakeMargin::kGuard;
    constexpr size_t N = WakeMargin::kSamples;
    constexpr size_t T = WakeMargin::kTimerOutliers;
    struct Case {
        const char *what;
        std::vector<uint64_t> lateness;
        uint64_t margin;
    } cases[] = {
        {"no sleep yet", {}, WakeMargin::kFirstMargin},
        {"too few sleeps to go by", repeat(100, WakeMargin::kSettled - 1), WakeMargin::kFirstMargin},
        {"a host that wakes on time", repeat(0, 20), G},
        {"late by less than the pulse allows", repeat(900, 20), G},
        {"steady lateness", repeat(1200, 20), covering(1200)},
        {"two outliers are ignored", repeat(1100, 20) + repeat(1250, 2), covering(1100)},
        {"a third one is not", repeat(1100, 20) + repeat(1250, 3), covering(1250)},
        {"late wakes age out", repeat(1250, 20) + repeat(1100, N), covering(1100)},
        {"while three are still remembered", repeat(1250, 20) + repeat(1100, N - 3), covering(1250)},
        {"a scheduler's lateness is not covered", repeat(1100, N - T) + repeat(50000, T), covering(1100)},
        {"nor when it is most wakes': the guard alone", repeat(1100, N - T - 1) + repeat(50000, T + 1), G},
        {"nine in ten just within a busy loop's cost", repeat(1100, N - T) + repeat(WakeMargin::kMaxMargin + WakeMargin::kInPulse - G, T), WakeMargin::kMaxMargin},
        {"a virtual machine's wakes, all late past a busy loop's cost", repeat(2500, N), G},
    };
    for (const Case &c : cases) EXPECT_EQ(margin_after(c.lateness), c.margin) << c.what;
}

// The margin after every sleep, against one made from the remembered wakes
// sorted whole: runs of lateness drawn at random (with a fixed seed), on
// time, timer-late and scheduler-late, with ties and with fewer wakes than
// the ring holds.
TEST(WakeMargin, TheMarginIsTheRankedLatenessOfTheRecentWakes) {
    std::mt19937 random(15);
    for (int run = 0; run < 50; run++) {
        WakeMargin w;
        std::deque<uint64_t> recent;
        const uint64_t scale = run % 2 ? 60000 : 1500;
        for (int sleep = 0; sleep < 400; sleep++) {
            const uint64_t late = random() % 4 == 0 ? random() % 4 * 1000 : random() % scale;
            w.record(1000000, 1000000 + late);
            recent.push_back(late);
            if (recent.size() > WakeMargin::kSamples) recent.pop_front();
            uint64_t expected = WakeMargin::kFirstMargin;
            if (sleep + 1 >= (int)WakeMargin::kSettled) {
                std::vector<uint64_t> sorted(recent.begin(), recent.end());
                std::sort(sorted.begin(), sorted.end(), std::greater<uint64_t>());
                const auto latest_but = [&](size_t k) { return sorted[std::min(k, sorted.size() - 1)]; };
                expected = covering(latest_but(WakeMargin::kOutliers));
                if (expected > WakeMargin::kMaxMargin) {
                    expected = covering(latest_but(WakeMargin::kTimerOutliers));
                    if (expected > WakeMargin::kMaxMargin) expected = WakeMargin::kGuard;
                }
            }
            ASSERT_EQ(w.margin(), expected) << "run " << run << ", sleep " << sleep;
        }
    }
}

TEST(WakeMargin, ASleepCutShortCountsAsOnTime) {
    WakeMargin w;
    for (int i = 0; i < 20; i++) w.record(5000, 4000);   // a signal woke it early
    EXPECT_EQ(w.margin(), WakeMargin::kGuard);
}

}  // namespace
