// The real clock of a host whose clock cannot time a line (a page's, which
// steps by 100 us): emulated time is the count of accesses, the host's time
// paces it at the waits and bounds it both ways, and a program that changes
// the palette at every line's blank shows the rows it shows on the virtual
// clock, the host giving its thread back only in the vertical blank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "adapter/machine_fixture.h"
#include "contracts/display.h"
#include "core/counted_clock.h"
#include "device/timing.h"

namespace {

using namespace vga;

// The host's time under the test's control, read through a clock of
// `resolution` (a page's steps by 100 us); a sleep ends at its deadline
// plus `lateness`.
struct FakeHost {
    int64_t ns = 1000000000;
    int64_t resolution = 1;
    int64_t lateness = 0;
    std::vector<int64_t> sleeps;   // the deadlines asked for

    HostTime time() {
        return HostTime{[this] { return ns / resolution * resolution; },
                        [this](int64_t deadline) {
                            sleeps.push_back(deadline);
                            if (deadline > ns) ns = deadline + lateness;
                        }};
    }
};

// However the host's time goes while the program works (a program faster
// than the beam, slower, or stalled), the count is the accesses' as long as
// it stays within its bounds of the host's time, and is kept within them:
// ahead, the host is given its thread until its time catches up; behind,
// the count is moved up.
TEST(CountedClock, TheCountIsTheAccessesWithinItsBoundsOfTheHostsTime) {
    struct Case {
        const char *what;
        int64_t host_ns_per_access;
        bool sleeps, moved_up;
    };
    const Case cases[] = {
        {"as fast as the bus", 993, false, false},
        {"three times faster than the bus", 331, true, false},
        {"twice as slow as the bus", 1986, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        host.resolution = 100000;
        std::unique_ptr<Clock> clock = make_counted_clock(host.time());
        const int64_t origin = clock->host_ns(0);
        uint64_t last = clock->now();
        bool moved_up = false;
        for (int i = 0; i < 200000; i++) {   // 14 refreshes of accesses
            host.ns += c.host_ns_per_access;
            const uint64_t t = clock->tick();
            ASSERT_GE(t, last + kVirtualStep);
            moved_up |= t != last + kVirtualStep;
            last = t;
            const int64_t host_dots = (int64_t)dots_from_ns((uint64_t)(host.ns - origin));
            // The host's clock is looked at every 8 lines of the count.
            const int64_t look = (int64_t)dots_from_ns((uint64_t)(8 * kDotsPerLine / kVirtualStep *
                                                                  (uint64_t)c.host_ns_per_access + 100000));
            ASSERT_LE((int64_t)t - host_dots, (int64_t)kCountAheadDots + look) << i;
            ASSERT_LE(host_dots - (int64_t)t, (int64_t)kCountBehindDots + look) << i;
        }
        EXPECT_EQ(!host.sleeps.empty(), c.sleeps);
        EXPECT_EQ(moved_up, c.moved_up);
        for (const int64_t deadline : host.sleeps) EXPECT_GT(deadline, origin);
    }
}

// A sleep takes the count to its end. One of a line or more gives the host
// its thread until the host's time of that end, an absolute time, so that
// the wakes' lateness is not added up. One within a line only moves the
// count. A wake later than the slack is the host's: the count goes on from
// the sleep's end, no more than the slack behind the host's time.
TEST(CountedClock, ASleepEndsAtItsCountAndWaitsForTheHostsTimeOfIt) {
    const int64_t slack = (int64_t)ns_from_dots(kCountBehindDots);
    struct Case {
        const char *what;
        uint64_t length;
        int64_t lateness;
        bool host_sleeps;
        int64_t behind;   // the host's time after each sleep, past its end's
    };
    const Case cases[] = {
        {"within a line", kDotsPerLine - 1, 0, false, 0},
        {"to the retrace", 12 * kDotsPerLine, 0, true, 0},
        {"a refresh, woken 2 ms late", kDotsPerFrame, 2000000, true, 2000000},
        {"a delay of five refreshes, woken a second late", 5 * kDotsPerFrame, 1000000000, true, slack},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host;
        host.lateness = c.lateness;
        std::unique_ptr<Clock> clock = make_counted_clock(host.time());
        for (size_t sleep = 1; sleep <= 3; sleep++) {
            const uint64_t end = clock->now() + c.length;
            const int64_t deadline = clock->host_ns(end);
            clock->sleep_until(end);
            EXPECT_EQ(clock->now(), end);
            ASSERT_EQ(host.sleeps.size(), c.host_sleeps ? sleep : 0u);
            if (c.host_sleeps) {
                EXPECT_EQ(host.sleeps.back(), deadline);
                EXPECT_NEAR(host.ns - clock->host_ns(end), c.behind, 1000);
            }
        }
    }
}

// A program that makes no access (a busy loop on a count its timer's
// handler moves) still sees time go on, the slack behind the host's.
TEST(CountedClock, TimeGoesOnWithoutAccessesTheSlackBehindTheHost) {
    FakeHost host;
    std::unique_ptr<Clock> clock = make_counted_clock(host.time());
    const int64_t origin = clock->host_ns(0);
    EXPECT_EQ(clock->now(), 0u);
    host.ns += (int64_t)ns_from_dots(kCountBehindDots) / 2;
    EXPECT_EQ(clock->now(), 0u);
    host.ns += 1000000000;
    const uint64_t later = dots_from_ns((uint64_t)(host.ns - origin)) - kCountBehindDots;
    EXPECT_NEAR((double)clock->now(), (double)later, 2.0);
    const uint64_t ticked = clock->tick();
    EXPECT_EQ(clock->now(), ticked);
    EXPECT_GE(ticked, later + kVirtualStep - 2);
}

// A pause leaves the host's time it lasted out of the count's.
TEST(CountedClock, APauseIsLeftOut) {
    FakeHost host;
    std::unique_ptr<Clock> clock = make_counted_clock(host.time());
    const int64_t origin = clock->host_ns(0);
    clock->hold();
    host.ns += 10 * (int64_t)1000000000;
    clock->resume();
    EXPECT_EQ(clock->host_ns(0), origin + 10 * (int64_t)1000000000);
    const uint64_t before = clock->now();
    EXPECT_EQ(clock->tick(), before + kVirtualStep);
}

// The colours colour 0 has at each row, as a display is shown them.
class RowColours final : public Display {
public:
    explicit RowColours(std::vector<std::vector<uint8_t>> *pictures) : pictures_(pictures) {}
    void show(const Picture &p) override {
        std::vector<uint8_t> rows;
        for (int y = 0; y < p.height(); y++) rows.push_back(p.palette(y)[0][0]);
        pictures_->push_back(rows);
    }

private:
    std::vector<std::vector<uint8_t>> *pictures_;
};

// Copper bars: colour 0 changes at every line's blank, its red the line's
// number and the frame's.
std::vector<std::vector<uint8_t>> bars(std::unique_ptr<Clock> clock, FakeHost *host) {
    std::vector<std::vector<uint8_t>> pictures;
    auto display = std::make_unique<RowColours>(&pictures);
    TestMachine t(std::move(clock), {}, nullptr, std::move(display));
    auto in = [&] {
        if (host) host->ns += 300;   // a page runs three times as fast as the bus
        return t.m->in(0x3DA);
    };
    auto out = [&](uint16_t port, uint8_t v) {
        if (host) host->ns += 300;
        t.m->out(port, v);
    };
    t.bios(0x00, 0x13);
    for (int frame = 0; frame < 12; frame++) {
        while (in() & 8) {
        }
        while (!(in() & 8)) {
        }
        while (in() & 1) {   // the picture begins
        }
        for (int line = 1; line < 400; line++) {
            while (in() & 1) {
            }
            while (!(in() & 1)) {
            }
            out(0x3C8, 0);
            out(0x3C9, (uint8_t)((line / 2 + frame) & 63));
            out(0x3C9, 0);
            out(0x3C9, 0);
        }
    }
    t.m->shutdown();
    return pictures;
}

TEST(CountedClock, LineBlanksAreMetAsOnTheVirtualClockAndTheHostWaitsOnlyInTheVerticalBlank) {
    const std::vector<std::vector<uint8_t>> virtual_rows = bars(make_virtual_clock(), nullptr);
    FakeHost host;
    host.resolution = 100000;
    std::unique_ptr<Clock> clock = make_counted_clock(host.time());
    const int64_t origin = clock->host_ns(0);
    const std::vector<std::vector<uint8_t>> counted_rows = bars(std::move(clock), &host);
    ASSERT_GE(virtual_rows.size(), 10u);
    ASSERT_EQ(counted_rows.size(), virtual_rows.size());
    for (size_t i = 0; i < virtual_rows.size(); i++) {
        const auto [counted, virtual_row] =
            std::mismatch(counted_rows[i].begin(), counted_rows[i].end(), virtual_rows[i].begin());
        EXPECT_TRUE(counted == counted_rows[i].end())
            << "picture " << i << ", row " << counted - counted_rows[i].begin() << ": colour 0's red is "
            << (int)*counted << ", on the virtual clock " << (int)*virtual_row;
    }
    ASSERT_FALSE(host.sleeps.empty());
    for (const int64_t deadline : host.sleeps) {
        const uint64_t in_frame = dots_from_ns((uint64_t)(deadline - origin)) % kDotsPerFrame;
        EXPECT_TRUE(in_frame == 0 || in_frame >= kActiveLines * kDotsPerLine)
            << "a wait for the host in the picture, at line " << in_frame / kDotsPerLine;
    }
}

}  // namespace
