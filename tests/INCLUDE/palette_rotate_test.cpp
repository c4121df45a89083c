// Rotating a palette in the caller's buffer, one entry either way.
#include <gtest/gtest.h>

#include "palette_fixture.h"

namespace {

// Entry n is (n AND 63, 0, 0).
Palette red_ramps() {
    return palette_of([](int e, int c) { return (uint8_t)(c == 0 ? e & 63 : 0); });
}

// No two entries alike, so any wrong shift shows.
Palette distinct_entries() {
    return palette_of([](int e, int c) { return (uint8_t)(c == 0 ? e & 63 : c == 1 ? e >> 2 : 63 - (e & 63)); });
}

Palette rotated(const Palette &p, int by) {
    Palette r;
    for (int e = 0; e < 256; e++)
        for (int c = 0; c < 3; c++) r[3 * e + c] = p[3 * ((e + by + 256) % 256) + c];
    return r;
}

// One wait, then the buffer loaded as it now stands.
void expect_one_load_after_one_wait(const PortLog &log, const Palette &buffer) {
    ASSERT_EQ(log.loads.size(), 1u);
    EXPECT_TRUE(log.load_follows_wait[0]);
    EXPECT_EQ(log.waits_before_load[0], 1);
    EXPECT_EQ(log.loads[0], buffer);
}

TEST(RPalLeft, MovesEveryEntryOneTowardsEntry0AndLoadsTheBuffer) {
    Palette p = red_ramps();
    PortLog log;
    RPalLeft(p.data());
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[765], 0);   // entry 255 took the old entry 0
    EXPECT_EQ(p[766], 0);
    EXPECT_EQ(p[767], 0);
    EXPECT_EQ(p, rotated(red_ramps(), 1));
    expect_one_load_after_one_wait(log, p);
}

TEST(RPalRight, MovesEveryEntryOneTowardsEntry255AndLoadsTheBuffer) {
    Palette p = red_ramps();
    RPalLeft(p.data());
    PortLog log;
    RPalRight(p.data());
    EXPECT_EQ(p, red_ramps());   // undoes the left turn
    expect_one_load_after_one_wait(log, p);

    Palette q = distinct_entries();
    RPalRight(q.data());
    EXPECT_EQ(q, rotated(distinct_entries(), -1));
    EXPECT_EQ(q[0], 63);         // entry 0 took the old entry 255: (63, 63, 0)
    EXPECT_EQ(q[1], 63);
    EXPECT_EQ(q[2], 0);
}

TEST(Rotation, 256TurnsEitherWayGiveTheStartBack) {
    const Palette start = distinct_entries();
    Palette left = start, right = start;
    PortLog log;
    for (int i = 1; i <= 256; i++) {
        RPalLeft(left.data());
        RPalRight(right.data());
        if (i < 256) {
            ASSERT_EQ(left, rotated(start, i)) << i;
            ASSERT_EQ(right, rotated(start, -i)) << i;
            ASSERT_NE(left, start) << i;
        }
    }
    EXPECT_EQ(left, start);
    EXPECT_EQ(right, start);
    EXPECT_EQ(log.loads.size(), 512u);
    EXPECT_EQ(log.retraces_begun(), 512);
}

}  // namespace
