// Time the host took from the program: a wait's wake that the host made
// late, by keeping the thread off the processor, past a retrace is
// forgiven, and so is its taking in the program's work between waits; the
// program's own computing and sleeps never are.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <thread>

#include "adapter/machine_fixture.h"
#include "device/timing.h"
#include "pacing/run_queue_watch.h"
#include "pacing/held_back_time.h"

namespace {

using namespace vga;


TEST(TimeToHoldBack, HostNanosecondsInDots) {
    EXPECT_EQ(host_ns_to_dots(-5), 0u);
    EXPECT_EQ(host_ns_to_dots(0), 0u);
    EXPECT_EQ(host_ns_to_dots(1000000000), kDotClockHz);
    EXPECT_EQ(host_ns_to_dots(39), 0u);   // a dot is 39.7 ns
    EXPECT_EQ(host_ns_to_dots(40), 1u);
}

// The host's figure as the machine reads it: the test adds to it where the
// host took the processor away.
struct TakenByHost {
    int64_t ns = 0;
    int reads = 0;
    void take(uint64_t dots) { ns += (int64_t)((dots * 1000000000u + kDotClockHz - 1) / kDotClockHz); }
    std::function<int64_t()> source() {
        return [this] {
            reads++;
            return ns;
        };
    }
};

// A status read sleeps only through time in which every poll would have read
// what it read: a wake later than the sleep's end, by a little or by more
// than a frame, whether the host accounts the time to a run queue or not
// (its timer's lateness), is held at that end. Every wait meets its retrace
// in the pulse, none is late, and the time held back is the wakes'
// lateness past their sleeps' ends.
TEST(HeldBackTime, AStatusReadsSleepWokenLateIsHeldAtItsEnd) {
    struct Case {
        const char *what;
        uint64_t overshoot;
        bool taken;
    };
    const Case cases[] = {
        {"40 us late, within the margin", 1000, true},
        {"1.4 frames late, kept off the processor", kDotsPerFrame + kDotsPerFrame * 2 / 5, true},
        {"1.4 frames late, by the timer", kDotsPerFrame + kDotsPerFrame * 2 / 5, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        auto clock = std::make_unique<FakeHostClock>();
        FakeHostClock *c = clock.get();
        c->overshoot = k.overshoot;
        TakenByHost host;
        if (k.taken) c->on_sleep = [&] { host.take(c->overshoot); };
        TestMachine t(std::move(clock), {}, nullptr, nullptr, nullptr, host.source());
        t.bios(0x00, 0x13);
        for (int frame = 0; frame < 30; frame++) {
            t.m->out(0x3C8, 0);   // the frame's work: the next wait starts afresh
            t.wretrace();
            EXPECT_GE(t.m->now() % kDotsPerFrame, kRetraceStart);
            EXPECT_LT(t.m->now() % kDotsPerFrame, kRetraceEnd);
        }
        ASSERT_GT(c->sleeps.size(), 30u);
        EXPECT_EQ(t.m->retraces_seen(), 30u);
        EXPECT_EQ(t.m->retraces_seen_late(), 0u);
        EXPECT_EQ(t.m->retrace_waits().late(), 0u);
        EXPECT_EQ(t.m->refreshes(), 29u);   // a retrace a frame, in emulated time
        EXPECT_GE(t.m->held_back(), 30 * k.overshoot);
        EXPECT_EQ(t.m->held_back(), c->held_back);
    }
}

// The last stretch of a wait is polled: a poll the host held off for over a
// frame, in a loop that went round fast until then, is held back to the
// retrace's start, where the program would have polled into it, whether the
// host accounts the time to a run queue or not (an interrupt, the
// hypervisor).
TEST(HeldBackTime, APollTheHostHeldOffPastTheRetraceIsHeldBackToIt) {
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken);
        auto clock = std::make_unique<FakeHostClock>();
        FakeHostClock *c = clock.get();
        TakenByHost host;
        int stalls = 0;
        const uint64_t stall = kDotsPerFrame + 20000;
        c->on_tick = [&](uint64_t now) -> uint64_t {
            const uint64_t in_frame = now % kDotsPerFrame;
            // In the last stretch before the edge of frames 5 to 14.
            if (now < 5 * kDotsPerFrame || now > 15 * kDotsPerFrame || in_frame >= kRetraceStart ||
                in_frame < kRetraceStart - 200)
                return 0;
            stalls++;
            if (taken) host.take(stall);
            return stall;
        };
        TestMachine t(std::move(clock), {}, nullptr, nullptr, nullptr, host.source());
        for (int frame = 0; frame < 30; frame++) t.wretrace();
        ASSERT_GE(stalls, 5);
        EXPECT_EQ(t.m->retraces_seen(), 30u);
        EXPECT_EQ(t.m->retraces_seen_late(), 0u);
        EXPECT_EQ(t.m->retrace_waits().late(), 0u);
        // Each stalled poll came at most 200 dots before the edge, and goes
        // back to the edge itself.
        EXPECT_LE(t.m->held_back(), (uint64_t)stalls * stall);
        EXPECT_GE(t.m->held_back(), (uint64_t)stalls * (stall - 200 - 25));
        EXPECT_EQ(t.m->held_back(), c->held_back);
    }
}

// A frame's work (an access that the host makes take `work`, of which it
// kept the thread on a run queue for `taken`) after each wait: the host's
// taking across the next retrace is held back, the program's own computing
// never is. A program slower than a frame by its own doing misses retraces
// as on the real machine; one that would have come to its wait in time on an
// idle host comes in time. A delay it asked for is slept in full, whatever
// the host says of that time.
TEST(HeldBackTime, OnlyTheHostsTakingInTheProgramsWorkIsForgiven) {
    struct Case {
        const char *what;
        uint64_t work, taken;
        bool late;
    };
    const Case cases[] = {
        {"one and a half frames, a third of it taken", kDotsPerFrame * 3 / 2, kDotsPerFrame / 2, true},
        {"1.2 frames, 0.4 of a frame taken", kDotsPerFrame * 6 / 5, kDotsPerFrame * 2 / 5, false},
        {"half a frame, none taken", kDotsPerFrame / 2, 0, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        auto clock = std::make_unique<FakeHostClock>();
        FakeHostClock *c = clock.get();
        TakenByHost host;
        bool working = false;
        c->on_tick = [&](uint64_t) -> uint64_t {
            if (!working) return 0;
            working = false;
            host.take(k.taken);
            return k.work;
        };
        c->on_sleep = [&] { host.take(kDotsPerFrame); };   // as though the sleep were all taken
        TestMachine t(std::move(clock), {}, nullptr, nullptr, nullptr, host.source());
        t.bios(0x00, 0x13);
        t.wretrace();
        // The frame's work with the adapter, then without touching it (its
        // time passes before the next wait's first poll).
        for (const bool with_adapter : {true, false}) {
            SCOPED_TRACE(with_adapter);
            const uint64_t late_before = t.m->retrace_waits().late(), held_before = t.m->held_back();
            for (int frame = 0; frame < 20; frame++) {
                working = true;
                if (with_adapter) t.m->out(0x3C8, 0);
                t.wretrace();
            }
            const uint64_t late = t.m->retrace_waits().late() - late_before;
            if (k.late) EXPECT_GE(late, 19u);
            else EXPECT_EQ(late, 0u);
            // The host's taking, to a dot a frame (its nanoseconds rounded).
            EXPECT_NEAR((double)(t.m->held_back() - held_before), 20.0 * (double)k.taken, 20);
        }
        const uint64_t before = t.m->now(), held = t.m->held_back();
        t.m->delay(100);
        EXPECT_GE(t.m->now() - before, 100 * kDotClockHz / 1000);
        EXPECT_EQ(t.m->held_back(), held);
    }
}

// On a quiet host the figure is read at one wait in 16, once the run's
// first waits have shown it quiet. When the host then starts taking time,
// at most the first wait it makes lose a retrace goes unforgiven (it had
// not read the figure: the latch shows that retrace late, once), and every
// wait after it is forgiven.
TEST(HeldBackTime, AQuietHostIsAskedAtOneWaitInSixteenAndWatchedOnceItTakesTime) {
    auto clock = std::make_unique<FakeHostClock>();
    FakeHostClock *c = clock.get();
    TakenByHost host;
    bool taking = false;
    c->on_sleep = [&] {
        if (taking) host.take(c->overshoot);
    };
    TestMachine t(std::move(clock), {}, nullptr, nullptr, nullptr, host.source());
    t.bios(0x00, 0x13);
    const int quiet = 400;
    for (int frame = 0; frame < quiet; frame++) {
        t.m->out(0x3C8, 0);   // the frame's work: the next wait starts afresh
        t.wretrace();
    }
    // A watched wait reads it at its start and at its end (the program's
    // work after it is measured from there).
    const int watched = (int)RunQueueWatch::kWatchWaits;
    EXPECT_GE(host.reads, watched);
    EXPECT_LE(host.reads, 2 * watched + (quiet - watched) / (int)RunQueueWatch::kQuietEvery + 1);
    EXPECT_EQ(t.m->retraces_seen_late(), 0u);
    const uint64_t waits_late = t.m->retrace_waits().late();

    taking = true;
    c->overshoot = kDotsPerFrame + kDotsPerFrame * 2 / 5;
    for (int frame = 0; frame < 30; frame++) {
        t.m->out(0x3C8, 0);
        t.wretrace();
    }
    EXPECT_LE(t.m->retraces_seen_late(), 1u);
    EXPECT_LE(t.m->retrace_waits().late() - waits_late, 1u);
    EXPECT_GT(t.m->held_back(), 28 * kDotsPerFrame);
}

// Another thread's polls, while a wait sleeps, are not that wait: the time
// the host took from them is measured from that thread's own figure (which
// here shows none taken), never from the sleeping thread's, and not held
// back.
TEST(HeldBackTime, AnotherThreadsPollIsNotForgivenFromTheSleepersFigure) {
    std::recursive_mutex entry;
    auto clock = std::make_unique<FakeHostClock>();
    FakeHostClock *c = clock.get();
    TakenByHost host;
    TestMachine *machine = nullptr;
    bool stall = false;
    int others_polls = 0;
    c->on_tick = [&](uint64_t) -> uint64_t {
        if (!stall) return 0;
        stall = false;
        host.take(2 * kDotsPerFrame);
        return 2 * kDotsPerFrame;   // past a whole pulse
    };
    c->on_sleep = [&] {
        if (others_polls > 0) return;
        std::thread other([&] {
            std::lock_guard<std::recursive_mutex> lock(entry);
            machine->m->in(0x3DA);
            stall = true;
            machine->m->in(0x3DA);
            others_polls = 2;
        });
        other.join();
    };
    // The figure is the sleeping thread's: the other's shows nothing taken.
    const std::thread::id sleeper = std::this_thread::get_id();
    std::function<int64_t()> sleepers_figure = [&host, sleeper] {
        return std::this_thread::get_id() == sleeper ? host.source()() : 0;
    };
    TestMachine t(std::move(clock), {}, nullptr, nullptr, &entry, sleepers_figure);
    machine = &t;
    std::lock_guard<std::recursive_mutex> lock(entry);
    t.wretrace();
    ASSERT_EQ(others_polls, 2);
    EXPECT_EQ(t.m->held_back(), 0u);
}

// On the virtual clock there is no host time in the count: the host is
// never asked, and the run is the same as without it.
TEST(HeldBackTime, TheVirtualClockNeverAsksTheHost) {
    TakenByHost host;
    TestMachine with(make_virtual_clock(), {}, nullptr, nullptr, nullptr, host.source());
    TestMachine without(make_virtual_clock());
    for (int frame = 0; frame < 5; frame++) {
        with.wretrace();
        without.wretrace();
    }
    with.m->delay(20);
    without.m->delay(20);
    EXPECT_EQ(host.reads, 0);
    EXPECT_EQ(with.m->now(), without.m->now());
    EXPECT_EQ(with.m->held_back(), 0u);
}

}  // namespace
