// The bus: ports, refreshes, keys and the host-friendly wait.
#include <gtest/gtest.h>

#include "adapter/machine_fixture.h"
#include "device/timing.h"

namespace {

using namespace vga;

class CountingDisplay final : public Display {
public:
    explicit CountingDisplay(int *shows) : shows_(shows) {}
    void show(const Picture &) override { ++*shows_; }

private:
    int *shows_;
};

TEST(Ports, UnansweredPortsReadFFAndIgnoreWrites) {
    TestMachine t;
    t.bios(0x00, 0x13);
    uint8_t before[768];
    memcpy(before, t.m->dac().entries(), 768);
    for (uint16_t port : {0x000, 0x060, 0x3C6, 0x3D4, 0x3D5, 0x3CC, 0xFFFF}) {
        EXPECT_EQ(t.m->in(port), 0xFF) << port;
        t.m->out(port, 0x12);
    }
    EXPECT_EQ(0, memcmp(before, t.m->dac().entries(), 768));
}

TEST(Ports, DacThroughThePortsIncludingBlocks) {
    TestMachine t;
    uint8_t pal[768];
    for (int i = 0; i < 768; i++) pal[i] = (uint8_t)(i % 64);
    t.m->out(0x3C8, 0);
    t.m->out_block(0x3C9, pal, 768);
    EXPECT_EQ(t.m->in(0x3C8), 0);      // wrapped round to 0
    EXPECT_EQ(t.m->in(0x3C7), 0);      // in write state
    uint8_t back[768];
    t.m->out(0x3C7, 0);
    EXPECT_EQ(t.m->in(0x3C7), 3);
    t.m->in_block(0x3C9, back, 768);
    EXPECT_EQ(0, memcmp(pal, back, 768));
}

TEST(Clock, EveryAccessIsOneBusCycle) {
    TestMachine t;
    const uint64_t start = t.m->now();
    t.m->in(0x3DA);
    t.m->out(0x3C8, 1);
    uint8_t three[3] = {};
    t.m->out_block(0x3C9, three, 3);
    EXPECT_EQ(t.m->now() - start, 5 * kVirtualStep);
}

TEST(Keys, ScriptedKeyArrivesAfterNRefreshesAndStays) {
    Settings s;
    s.key_after = 3;
    TestMachine t(make_virtual_clock(), s);
    t.bios(0x00, 0x13);
    int frames = 0;
    while (!t.m->kbhit()) {
        t.wretrace();
        frames++;
    }
    EXPECT_EQ(t.m->refreshes(), 3u);
    EXPECT_EQ(frames, 4);   // the fourth wait passed the third refresh
    for (int i = 0; i < 3; i++) EXPECT_TRUE(t.m->kbhit());   // never consumed
}

TEST(Keys, KeyAfterZeroIsWaitingAtOnce) {
    Settings s;
    s.key_after = 0;
    TestMachine t(make_virtual_clock(), s);
    EXPECT_TRUE(t.m->kbhit());
}

TEST(Refresh, OnlyChangedPicturesInGraphicsModeAreShown) {
    int shows = 0;
    TestMachine t(make_virtual_clock(), {}, nullptr, std::make_unique<CountingDisplay>(&shows));
    for (int i = 0; i < 3; i++) t.wretrace();
    EXPECT_EQ(shows, 0);   // text mode: the host console shows it, not the picture

    t.bios(0x00, 0x13);
    for (int i = 0; i < 5; i++) t.wretrace();
    EXPECT_EQ(shows, 1);   // the cleared screen, once

    t.memory[100] = 7;
    for (int i = 0; i < 5; i++) t.wretrace();
    EXPECT_EQ(shows, 2);

    t.m->out(0x3C8, 0);   // a palette change alone is a new picture
    for (int i = 0; i < 3; i++) t.m->out(0x3C9, 63);
    for (int i = 0; i < 5; i++) t.wretrace();
    EXPECT_EQ(shows, 3);

    t.bios(0x10, 0x01, 4);   // so is the border
    for (int i = 0; i < 5; i++) t.wretrace();
    EXPECT_EQ(shows, 4);
    EXPECT_EQ(t.m->frames_presented(), 4u);
}

TEST(Refresh, TheTraceLogsRefreshesAndTraffic) {
    TestMachine t;
    std::vector<TraceEvent> log;
    t.m->trace = [&](const TraceEvent &e) { log.push_back(e); };
    t.bios(0x00, 0x13);
    t.wretrace();
    t.wretrace();
    int refreshes = 0, status_reads = 0;
    for (const TraceEvent &e : log) {
        refreshes += e.kind == TraceEvent::Refresh;
        status_reads += e.kind == TraceEvent::In && e.port == 0x3DA;
    }
    EXPECT_EQ(log.front().kind, TraceEvent::Bios);
    EXPECT_EQ(log.front().port, 0x0013);
    EXPECT_EQ(refreshes, 1);
    EXPECT_GT(status_reads, 10000);   // on the virtual clock a wait busy-polls
}

// On a real clock a wait sleeps until shortly before the retrace.
TEST(HostWait, PollingSleepsUntilShortlyBeforeTheRetraceNeverPast) {
    auto clock = std::make_unique<FakeHostClock>();
    FakeHostClock *c = clock.get();
    TestMachine t(std::move(clock));
    std::vector<TraceEvent> log;
    t.m->trace = [&](const TraceEvent &e) { log.push_back(e); };
    for (int frame = 0; frame < 20; frame++) {
        t.wretrace();
        EXPECT_GE(t.m->now() % kDotsPerFrame, kRetraceStart);
        EXPECT_LT(t.m->now() % kDotsPerFrame, kRetraceEnd);
    }
    ASSERT_FALSE(c->sleeps.empty());
    for (uint64_t s : c->sleeps) EXPECT_LT(s % kDotsPerFrame, kRetraceStart) << s;   // never past the edge
    // Most of a frame is slept: a handful of busy reads per frame remain.
    size_t reads = 0;
    for (const TraceEvent &e : log) reads += e.kind == TraceEvent::In;
    EXPECT_LT(reads / 20, 400u);
    EXPECT_EQ(t.m->retraces_seen(), 20u);
}

TEST(HostWait, OversleepingPastThePulseStillSeesEveryRetrace) {
    auto clock = std::make_unique<FakeHostClock>();
    clock->overshoot = 10000;   // the host wakes us 0.4 ms late, past the pulse
    TestMachine t(std::move(clock));
    for (int frame = 0; frame < 50; frame++) t.wretrace();
    EXPECT_EQ(t.m->retraces_seen(), 50u);
    EXPECT_EQ(t.m->refreshes(), 49u);   // the first wait ended in frame 0
}

TEST(HostWait, APollOfTheKeyboardAloneWaitsForTheNextRefresh) {
    auto clock = std::make_unique<FakeHostClock>();
    FakeHostClock *c = clock.get();
    TestMachine t(std::move(clock));
    for (int i = 0; i < 10; i++) EXPECT_FALSE(t.m->kbhit());
    EXPECT_GE(c->sleeps.size(), 8u);
    EXPECT_GE(t.m->refreshes(), 8u);
}

}  // namespace
