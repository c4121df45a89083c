// The bus: ports, refreshes, keys and the host-friendly wait.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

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
    for (uint16_t port : {0x000, 0x201, 0x3B4, 0x3B5, 0x3C3, 0xFFFF}) {   // 3B4/3B5: the mono CRTC, not chosen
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

// On a real clock a wait sleeps until shortly before the retrace, and
// through the rest of the pulse when it starts inside one.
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
    int to_pulse_end = 0;
    for (uint64_t s : c->sleeps) {
        const uint64_t in_frame = s % kDotsPerFrame;
        to_pulse_end += in_frame == kRetraceEnd;
        if (in_frame != kRetraceEnd) {
            EXPECT_LT(in_frame, kRetraceStart) << s;   // never past the edge
        }
    }
    EXPECT_EQ(to_pulse_end, 19);   // every wait but the first began in the last one's pulse
    // Most of a frame is slept: a handful of busy reads per frame remain.
    size_t reads = 0;
    for (const TraceEvent &e : log) reads += e.kind == TraceEvent::In;
    EXPECT_LT(reads / 20, 400u);
    EXPECT_EQ(t.m->retraces_seen(), 20u);
    EXPECT_EQ(t.m->retraces_seen_late(), 0u);
}

TEST(HostWait, OversleepingPastThePulseStillSeesEveryRetrace) {
    auto clock = std::make_unique<FakeHostClock>();
    clock->overshoot = 10000;   // the host wakes us 0.4 ms late, past the pulse
    TestMachine t(std::move(clock));
    for (int frame = 0; frame < 50; frame++) t.wretrace();
    EXPECT_EQ(t.m->retraces_seen(), 50u);
    EXPECT_EQ(t.m->refreshes(), 49u);   // the first wait ended in frame 0
}

TEST(HostWait, AKeyPollNeverSleeps) {
    auto clock = std::make_unique<FakeHostClock>();
    FakeHostClock *c = clock.get();
    TestMachine t(std::move(clock));
    t.bios(0x00, 0x13);
    for (int i = 0; i < 100000; i++) ASSERT_FALSE(t.m->kbhit());
    EXPECT_TRUE(c->sleeps.empty());
    EXPECT_EQ(t.m->now(), 100001 * c->step);   // one bus cycle each, and nothing more
}

// The margin a wait wakes by follows the host's lateness: once a few sleeps
// have shown it, every wait meets the retrace in its pulse, as it happens,
// whatever the lateness, and polls no more than the guard's worth.
TEST(HostWait, TheWakeMarginFollowsTheHostsLateness) {
    for (const uint64_t late : {0ul, 250ul, 1000ul, 1250ul}) {   // up to 50 us
        SCOPED_TRACE(late);
        auto clock = std::make_unique<FakeHostClock>();
        FakeHostClock *c = clock.get();
        c->overshoot = late;
        TestMachine t(std::move(clock));
        std::vector<TraceEvent> log;
        t.m->trace = [&](const TraceEvent &e) { log.push_back(e); };
        for (int frame = 0; frame < 10; frame++) t.wretrace();   // settling
        const uint64_t late_before = t.m->retraces_seen_late();
        c->sleeps.clear();
        log.clear();
        for (int frame = 0; frame < 50; frame++) {
            t.wretrace();
            EXPECT_GE(t.m->now() % kDotsPerFrame, kRetraceStart);
            EXPECT_LT(t.m->now() % kDotsPerFrame, kRetraceEnd);
        }
        EXPECT_EQ(t.m->retraces_seen_late(), late_before);
        const uint64_t margin = (late > WakeMargin::kInPulse ? late - WakeMargin::kInPulse : 0) + WakeMargin::kGuard;
        EXPECT_EQ(t.m->wake_margin(), margin);
        // Each frame's last sleep aims at the margin before the edge.
        size_t aimed = 0;
        for (uint64_t s : c->sleeps) aimed += s % kDotsPerFrame == kRetraceStart - margin;
        EXPECT_EQ(aimed, 50u);
        size_t reads = 0;
        for (const TraceEvent &e : log) reads += e.kind == TraceEvent::In;
        // The margin's polls, a look at the picture's start (it may be what
        // a wait in the vertical blank waits for), and its first line's
        // (a wait for that line's blank, or for its end, ends within it).
        EXPECT_LE(reads / 50, 3 + (WakeMargin::kGuard + late + kDotsPerLine) / c->step);
    }
}

// A host that wakes later than a busy loop can afford to cover: the margin
// is the guard alone, and every wake is held at the edge it woke early for,
// so every retrace is met in its pulse, at its start, and the guard's
// stretch before it is not polled after the late wake.
TEST(HostWait, AHostTooLateForAnyMarginLosesNoRetrace) {
    auto clock = std::make_unique<FakeHostClock>();
    FakeHostClock *c = clock.get();
    clock->overshoot = 25000;   // 1 ms late, every time
    TestMachine t(std::move(clock));
    std::vector<TraceEvent> log;
    for (int frame = 0; frame < 50; frame++) {
        if (frame == 10) t.m->trace = [&](const TraceEvent &e) { log.push_back(e); };
        t.wretrace();
        EXPECT_EQ(t.m->now() % kDotsPerFrame, kRetraceStart + c->step) << frame;
    }
    EXPECT_EQ(t.m->wake_margin(), WakeMargin::kGuard);
    EXPECT_EQ(t.m->retraces_seen(), 50u);
    EXPECT_EQ(t.m->retraces_seen_late(), 0u);
    size_t reads = 0;
    for (const TraceEvent &e : log) reads += e.kind == TraceEvent::In;
    // The pulse's reads and the first line's (polled until a blank has begun and
    // ended), no more.
    EXPECT_LE(reads / 40, 3 + kDotsPerLine / c->step) << reads;
}

TEST(HostWait, AWaitLetsOtherThreadsUseTheAdapterWhileItSleeps) {
    std::recursive_mutex entry;
    auto clock = std::make_unique<FakeHostClock>();
    FakeHostClock *c = clock.get();
    int sleeps_with_the_lock_free = 0;
    c->on_sleep = [&] {
        std::thread other([&] {
            if (entry.try_lock()) {
                sleeps_with_the_lock_free++;
                entry.unlock();
            }
        });
        other.join();
    };
    TestMachine t(std::move(clock), {}, nullptr, nullptr, &entry);
    std::lock_guard<std::recursive_mutex> lock(entry);   // as an entry point holds it
    for (int frame = 0; frame < 5; frame++) t.wretrace();
    ASSERT_FALSE(c->sleeps.empty());
    EXPECT_EQ(sleeps_with_the_lock_free, (int)c->sleeps.size());
    EXPECT_EQ(t.m->threads_asleep(), 0);
}

// A raster effect's wait for each line's blank is a run of polls too: on the
// host's clock it must be met within the line, never slept through to the
// retrace. Until the program has once acted at a blank its first wait is
// taken for a wait for the retrace (the first refresh is lost); from then on
// every line is met.
TEST(HostWait, AWaitForEachLinesBlankIsPolledNotSlept) {
    auto clock = std::make_unique<FakeHostClock>();
    FakeHostClock *c = clock.get();
    TestMachine t(std::move(clock));
    t.bios(0x00, 0x13);
    t.wretrace();
    for (int line = 0; line < 400; line++) {   // the refresh in which it is learnt
        while (t.m->in(0x3DA) & 1) {
        }
        while (!(t.m->in(0x3DA) & 1)) {
        }
        t.m->out(0x3C8, 0);
    }
    for (int frame = 1; frame < 4; frame++) {
        t.wretrace();
        while (t.m->in(0x3DA) & 1) {   // the picture begins
        }
        const size_t sleeps_before = c->sleeps.size();
        for (int line = 1; line < 400; line++) {
            while (t.m->in(0x3DA) & 1) {
            }
            while (!(t.m->in(0x3DA) & 1)) {
            }
            // At the end of line - 1's pixels, in time for the next line.
            const uint64_t at = t.m->now() % kDotsPerFrame;
            ASSERT_EQ(at / kDotsPerLine, (uint64_t)line - 1) << "frame " << frame;
            ASSERT_GE(at % kDotsPerLine, kHBlankStart);
            t.m->out(0x3C8, 0);
        }
        EXPECT_EQ(c->sleeps.size(), sleeps_before) << "slept in frame " << frame;
    }
}

// Waiting in the vertical blank for the picture to begin: a program seen to
// act there is woken before it (the margin), as the retrace's waits are;
// others sleep right up to it.
TEST(HostWait, AWaitForThePictureToBeginIsWokenInTimeOnceSeen) {
    auto clock = std::make_unique<FakeHostClock>();
    FakeHostClock *c = clock.get();
    TestMachine t(std::move(clock));
    t.bios(0x00, 0x13);
    std::vector<uint64_t> wakes;
    for (int frame = 0; frame < 4; frame++) {
        t.wretrace();
        c->sleeps.clear();
        while (t.m->in(0x3DA) & 1) {
        }
        const uint64_t at = t.m->now() % kDotsPerFrame;
        EXPECT_LT(at, kDotsPerLine) << "frame " << frame;   // in the first line
        ASSERT_FALSE(c->sleeps.empty()) << "frame " << frame;
        wakes.push_back(c->sleeps.back() % kDotsPerFrame);
        t.m->out(0x3C8, 0);   // acts on it
    }
    EXPECT_EQ(wakes[0], 0u);   // the refresh itself: nothing known yet
    for (size_t i = 1; i < wakes.size(); i++) {
        EXPECT_GT(wakes[i], kActiveLines * kDotsPerLine) << i;   // before the refresh, in the blank
    }
    // Waits for the retrace that poll on through the picture's start: the
    // program no longer acts there, and the next such wait sleeps up to it.
    t.wretrace();
    t.wretrace();
    t.wretrace();
    c->sleeps.clear();
    while (t.m->in(0x3DA) & 1) {
    }
    ASSERT_FALSE(c->sleeps.empty());
    EXPECT_EQ(c->sleeps.back() % kDotsPerFrame, 0u);
}

}  // namespace
