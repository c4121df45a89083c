// The Pause key: the program halts with emulated time, refreshes and the
// recording standing still, until the next key, which only ends the halt;
// a break still ends the program during it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <csignal>
#include <deque>
#include <functional>
#include <thread>

#include "adapter/machine_fixture.h"
#include "device/timing.h"
#include "signals/break_signals.h"
#include "contracts/pc_keys.h"

namespace {

using namespace vga;

// A display that gives, poll by poll, the events of a script, and tells
// the test when the machine polls it and when it halts or goes on.
class ScriptedDisplay final : public Display {
public:
    std::deque<HostEvents> script;
    std::function<void()> on_poll;
    std::function<void(bool)> on_paused;

    void show(const Picture &) override {}
    HostEvents poll() override {
        if (on_poll) on_poll();
        if (script.empty()) return {};
        HostEvents e = script.front();
        script.pop_front();
        return e;
    }
    void paused(bool on) override {
        if (on_paused) on_paused(on);
    }
};

struct FrameLog final : public Recorder {
    std::vector<uint64_t> *times;
    explicit FrameLog(std::vector<uint64_t> *t) : times(t) {}
    void frame(const Picture &, uint64_t t) override { times->push_back(t); }
    void pause(uint64_t) override {}
    bool finish(uint64_t) override { return true; }
};

HostEvents keys(std::vector<uint16_t> codes) {
    HostEvents e;
    e.keys = std::move(codes);
    e.key = !e.keys.empty();
    return e;
}

// A program drawing a new picture every frame and polling the keyboard,
// as the demo does, with the Pause key pressed at its tenth frame and 'a',
// 'b' five polls of the halt later.
TEST(Pause, EmulatedTimeAndTheRecordingStandStillAndTheKeyThatEndsItIsSwallowed) {
    auto display = std::make_unique<ScriptedDisplay>();
    ScriptedDisplay &d = *display;
    std::vector<uint64_t> frames;
    TestMachine t(make_virtual_clock(), {}, std::make_unique<FrameLog>(&frames), std::move(display), nullptr, nullptr,
                  kLookedAtAsItRecords);
    t.bios(0x00, 0x13);

    bool halted = false;
    int polls_in_halt = 0;
    uint64_t halted_at = 0, refreshes_at = 0;
    size_t frames_at = 0;
    std::vector<bool> halts;
    d.on_paused = [&](bool on) {
        halts.push_back(on);
        halted = on;
        halted_at = t.m->now();
        refreshes_at = t.m->refreshes();
        frames_at = frames.size();
    };
    d.on_poll = [&] {
        if (!halted) return;
        polls_in_halt++;
        EXPECT_EQ(t.m->now(), halted_at);
        EXPECT_EQ(t.m->refreshes(), refreshes_at);
        EXPECT_EQ(frames.size(), frames_at);
        if (polls_in_halt == 5) d.script.push_back(keys({pc_key_for_char('a'), pc_key_for_char('b')}));
    };
    uint64_t before_halt = 0;
    std::vector<int> got;
    for (int frame = 1; frame <= 20; frame++) {
        if (frame == 10) {
            before_halt = t.m->now();
            d.script.push_back(keys({kKeyPause}));
        }
        while (t.m->kbhit()) got.push_back(t.m->getch());
        t.memory[(size_t)frame] = (uint8_t)frame;
        t.wretrace();
    }
    EXPECT_EQ(halts, (std::vector<bool>{true, false}));
    EXPECT_GE(polls_in_halt, 5);
    EXPECT_EQ(got, std::vector<int>{'b'});   // 'a' ended the halt
    // Time went on from where it stood: the halt's first and last refresh
    // are one refresh apart in the recording, as any two others are.
    ASSERT_GT(halted_at, before_halt);
    EXPECT_LT(halted_at - before_halt, 2 * kDotsPerFrame);
    ASSERT_GE(frames.size(), 19u);
    for (size_t i = 1; i < frames.size(); i++) EXPECT_EQ(frames[i] - frames[i - 1], kDotsPerFrame) << i;
}

// Keys pressed together with Pause come in order: those before it are the
// program's, the one after it ends the halt, the rest are the program's;
// Pause again during a halt changes nothing; a closed window ends the halt
// and still ends the program.
TEST(Pause, KeysAroundThePauseKeyKeepTheirOrder) {
    const uint16_t a = pc_key_for_char('a'), b = pc_key_for_char('b'), c = pc_key_for_char('c');
    const struct {
        std::vector<HostEvents> script;
        std::vector<int> want;   // what getch gives
        const char *what;
    } cases[] = {
        {{keys({a, kKeyPause, b, c})}, {'a', 'c'}, "one poll"},
        {{keys({kKeyPause}), keys({kKeyPause}), keys({b}), keys({c})}, {'c'}, "pause twice"},
        {{keys({kKeyPause}), [] { HostEvents e; e.key = true; return e; }()}, {27}, "window closed"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        auto display = std::make_unique<ScriptedDisplay>();
        for (const HostEvents &e : k.script) display->script.push_back(e);
        TestMachine t(make_virtual_clock(), {}, nullptr, std::move(display));
        t.bios(0x00, 0x13);
        std::vector<int> got;
        for (int i = 0; i < 20; i++) {
            t.wretrace();
            while (t.m->kbhit()) got.push_back(t.m->getch());
        }
        EXPECT_EQ(got, k.want);
    }
}

// A break during the halt (the signal, or Ctrl+C in the window) ends the
// program as a break always does.
TEST(PauseDeathTest, ABreakEndsAHaltedProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool by_window : {false, true}) {
        SCOPED_TRACE(by_window ? "ctrl+c in the window" : "SIGINT");
        EXPECT_EXIT(
            {
                install_signal_handlers();
                auto display = std::make_unique<ScriptedDisplay>();
                ScriptedDisplay &d = *display;
                d.script.push_back(keys({kKeyPause}));
                int polls = 0;
                d.on_poll = [&] {
                    if (++polls != 4) return;
                    if (!by_window) raise(SIGINT);
                    HostEvents e;
                    e.brk = true;
                    if (by_window) d.script.push_back(e);
                };
                TestMachine t(make_virtual_clock(), {}, nullptr, std::move(display));
                t.bios(0x00, 0x13);
                for (int i = 0; i < 100; i++) t.wretrace();
                std::exit(0);   // the halt never ended
            },
            ::testing::KilledBySignal(SIGINT), "");
    }
}

// The halt sleeps with the entry lock let go: another thread (one of the
// program's, an exit handler run on another thread) gets it within a few
// polls, and the halt goes on after it until its key.
TEST(Pause, TheHaltLetsGoOfTheEntryLockWhileItSleeps) {
    std::recursive_mutex entry;
    auto display = std::make_unique<ScriptedDisplay>();
    ScriptedDisplay &d = *display;
    std::atomic<bool> halted{false}, end_it{false};
    std::atomic<int> polls{0};
    d.script.push_back(keys({kKeyPause}));
    d.on_paused = [&](bool on) { halted.store(on); };
    TestMachine t(make_virtual_clock(), {}, nullptr, std::move(display), &entry);
    // The script is the program thread's own; the key that ends the halt
    // comes through a flag.
    d.on_poll = [&] {
        polls++;
        if (end_it.load() && d.script.empty()) d.script.push_back(keys({'a'}));
    };
    std::thread program([&] {
        std::lock_guard<std::recursive_mutex> hold(entry);
        t.bios(0x00, 0x13);
        for (int i = 0; i < 5; i++) t.wretrace();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!halted.load() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(halted.load()) << "never halted";
    bool got = false;
    for (int tries = 0; tries < 500 && !got; tries++) {
        got = entry.try_lock();
        if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(got) << "the halt held the entry lock for half a second";
    if (got) {
        const int polls_then = polls.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(polls.load(), polls_then) << "the halt went on while another thread held the lock";
        EXPECT_TRUE(halted.load());
        entry.unlock();
    }
    end_it.store(true);
    program.join();
    EXPECT_FALSE(halted.load());
}

// On the real clock the host time of a halt is left out of emulated time.
TEST(Pause, TheRealClockLeavesTheHaltOut) {
    std::unique_ptr<Clock> clock = make_real_clock();
    const auto wall0 = std::chrono::steady_clock::now();
    const uint64_t t0 = clock->now();
    clock->hold();
    const uint64_t held = clock->now();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(clock->now(), held);
    clock->resume();
    const uint64_t t1 = clock->now();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    EXPECT_GE(t1, held);
    // At least the 200 ms of the halt are missing from the count.
    EXPECT_LE((double)(t1 - t0) / kDotClockHz, wall - 0.2);
}

}  // namespace
