// The recording thread between the program and a format's recorder: what the
// format is given (the same pictures, times, changes and pauses, in order,
// on a thread that is not the program's), what a full queue does on each
// clock, and the finish.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "device/timing.h"
#include "adapter/machine_fixture.h"
#include "core/recording_thread.h"

namespace {

using namespace vga;
using namespace std::chrono_literals;

// What a format's recorder was called with.
struct Call {
    enum Kind { Frame, Pause, Finish } kind;
    uint64_t t;
    uint8_t first_pixel = 0;   // frames: pixel 0, which each test picture numbers
    uint8_t red0 = 0;          // frames: the red of palette entry 0
    PictureChanges changes;
    std::thread::id thread;
};

// A format's recorder that notes each call and, while the gate is shut,
// holds the frame it is given (an encoder that has fallen behind).
struct Log {
    std::mutex mutex;
    std::condition_variable opened;
    bool shut = false;
    int held = 0;   // frames the format is holding at the gate
    std::vector<Call> calls;
    bool destroyed = false;
    bool emergency = false;
    std::thread::id done_on;   // where the finish's answer was given

    void shut_gate() {
        std::lock_guard<std::mutex> lock(mutex);
        shut = true;
    }
    int holding() {
        std::lock_guard<std::mutex> lock(mutex);
        return held;
    }
    void open_gate() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            shut = false;
        }
        opened.notify_all();
    }
    std::vector<Call> taken() {
        std::lock_guard<std::mutex> lock(mutex);
        return calls;
    }
};

class LoggedFormat final : public Recorder {
public:
    explicit LoggedFormat(Log &log) : log_(log) {}
    ~LoggedFormat() override {
        std::lock_guard<std::mutex> lock(log_.mutex);
        log_.destroyed = true;
    }
    void frame(const Picture &p, uint64_t t) override {
        std::unique_lock<std::mutex> lock(log_.mutex);
        log_.held++;
        log_.opened.wait(lock, [this] { return !log_.shut; });
        log_.held--;
        log_.calls.push_back(Call{Call::Frame, t, p.pixels[0], p.dac[0][0],
                                  p.changes ? *p.changes : PictureChanges::everything(), std::this_thread::get_id()});
    }
    void pause(uint64_t t) override { note(Call::Pause, t); }
    bool finish(uint64_t t) override {
        note(Call::Finish, t);
        return true;
    }
    void emergency_finish() noexcept override { log_.emergency = true; }

private:
    void note(Call::Kind kind, uint64_t t) {
        std::lock_guard<std::mutex> lock(log_.mutex);
        log_.calls.push_back(Call{kind, t, 0, 0, PictureChanges{}, std::this_thread::get_id()});
    }
    Log &log_;
};

// Picture n: pixel 0 is n, palette entry 0 has red n, and row n alone
// changed since the picture before.
struct TestPicture {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kMode13Pixels, 0);
    uint8_t dac[256][3] = {};
    PictureChanges changes;
    explicit TestPicture(int n) {
        pixels[0] = (uint8_t)n;
        dac[0][0] = (uint8_t)(n & 63);
        changes.mark(n % kMode13Height, n, n + 1);
    }
    Picture picture() const {
        Picture p{pixels.data(), dac, 0};
        p.changes = &changes;
        return p;
    }
};

// Long enough for work that goes on to end on a loaded host in a sanitized
// build (40 virtual-clock refreshes with a recording took over 5 s there);
// work held by a stuck format is held until the gate opens, never ending.
constexpr std::chrono::milliseconds kGoesOnWithin = 60000ms;

// Work run on a thread of its own, to tell whether it ends within a time: a
// call that blocked keeps it running. The test opens the gate before this
// goes, so the work ends either way and is joined.
class Background {
public:
    template <class Work>
    explicit Background(Work work) : thread_([this, work] {
          work();
          done_ = true;
      }) {}
    ~Background() { thread_.join(); }
    bool ends_within(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
        return done_;
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

void wait_until(const std::function<bool()> &ready) {
    for (int i = 0; i < 5000 && !ready(); i++) std::this_thread::sleep_for(1ms);
}

// On the virtual clock's terms (Wait) nothing is dropped: a format slower
// than the program gets every frame, pause and the finish, in order, with
// their own times and pictures, on a thread that is not the caller's.
TEST(RecordingThread, WaitingGivesTheFormatEveryCallInOrderOnItsOwnThread) {
    Log log;
    std::vector<Call> want;
    {
        RecordingThread r(std::make_unique<LoggedFormat>(log), WhenQueueFull::Wait, 2);
        ASSERT_TRUE(r.threaded());
        for (int n = 1; n <= 30; n++) {
            const TestPicture p(n);
            r.frame(p.picture(), (uint64_t)n * kDotsPerFrame);
            want.push_back(Call{Call::Frame, (uint64_t)n * kDotsPerFrame, (uint8_t)n, (uint8_t)n, p.changes, {}});
            if (n % 10 == 0) {
                r.pause((uint64_t)n * kDotsPerFrame + 7);
                want.push_back(Call{Call::Pause, (uint64_t)n * kDotsPerFrame + 7, 0, 0, PictureChanges(), {}});
            }
            if (n == 3) std::this_thread::sleep_for(2ms);   // the queue empties now and then too
        }
        EXPECT_TRUE(r.finish(31 * kDotsPerFrame));
        want.push_back(Call{Call::Finish, 31 * kDotsPerFrame, 0, 0, PictureChanges(), {}});
        EXPECT_EQ(r.dropped(), 0u);
        // Nothing after the finish.
        const TestPicture late(99);
        r.frame(late.picture(), 40 * kDotsPerFrame);
        r.pause(41 * kDotsPerFrame);
    }
    const std::vector<Call> got = log.taken();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, want[i].kind);
        EXPECT_EQ(got[i].t, want[i].t);
        EXPECT_EQ(got[i].first_pixel, want[i].first_pixel);
        EXPECT_EQ(got[i].red0, want[i].red0);
        if (got[i].kind == Call::Frame) {
            EXPECT_EQ(got[i].changes.first_row(), want[i].changes.first_row());
            EXPECT_EQ(got[i].changes.last_row(), want[i].changes.last_row());
        }
        EXPECT_NE(got[i].thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(log.destroyed);
}

// A format that has fallen behind holds the program up on the virtual
// clock's terms, never on the real one's.
TEST(RecordingThread, AFullQueueWaitsOnlyWhenToldTo) {
    for (const WhenQueueFull when : {WhenQueueFull::Wait, WhenQueueFull::Drop}) {
        SCOPED_TRACE(when == WhenQueueFull::Wait ? "wait" : "drop");
        Log log;
        log.shut = true;
        RecordingThread r(std::make_unique<LoggedFormat>(log), when, 3);
        {
            Background program([&] {
                for (int n = 1; n <= 20; n++) {
                    const TestPicture p(n);
                    r.frame(p.picture(), (uint64_t)n * kDotsPerFrame);
                }
            });
            const bool ended = program.ends_within(when == WhenQueueFull::Wait ? 200ms : kGoesOnWithin);
            if (when == WhenQueueFull::Wait) EXPECT_FALSE(ended) << "20 frames queued in 3 buffers, the format stuck";
            else EXPECT_TRUE(ended) << "the program waited for the encoder";
            log.open_gate();
            // Once the format takes frames again, the program goes on.
            EXPECT_TRUE(program.ends_within(kGoesOnWithin));
        }
        EXPECT_TRUE(r.finish(21 * kDotsPerFrame));
        if (when == WhenQueueFull::Wait) EXPECT_EQ(log.taken().size(), 21u);   // 20 frames, the finish
        else EXPECT_EQ(log.taken().size() - 1 + r.dropped(), 20u);
    }
}

// On the real clock's terms a full queue gives up its newest frame for
// the new one: the frames before it stay as they were, the new one keeps
// its time and carries the changes of the one it replaced, and the
// recording ends with the last picture given. Each replaced frame is
// counted.
TEST(RecordingThread, DroppingReplacesTheNewestQueuedFrameAndCountsIt) {
    Log log;
    log.shut = true;
    RecordingThread r(std::make_unique<LoggedFormat>(log), WhenQueueFull::Drop, 3);
    const TestPicture first(1);
    r.frame(first.picture(), 1 * kDotsPerFrame);
    // The format holds frame 1; frames 2 and 3 fill the other buffers.
    wait_until([&] { return log.holding() == 1; });
    ASSERT_EQ(log.holding(), 1);
    for (int n = 2; n <= 3; n++) {
        const TestPicture p(n);
        r.frame(p.picture(), (uint64_t)n * kDotsPerFrame);
    }
    for (int n = 4; n <= 9; n++) {   // each replaces the one before it
        const TestPicture p(n);
        r.frame(p.picture(), (uint64_t)n * kDotsPerFrame);
    }
    EXPECT_EQ(r.dropped(), 6u);
    log.open_gate();
    EXPECT_TRUE(r.finish(10 * kDotsPerFrame));
    EXPECT_EQ(r.dropped(), 6u);

    const std::vector<Call> got = log.taken();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].kind, Call::Frame);
    EXPECT_EQ(got[0].first_pixel, 1);
    EXPECT_EQ(got[1].kind, Call::Frame);
    EXPECT_EQ(got[1].first_pixel, 2);
    EXPECT_EQ(got[1].t, 2 * kDotsPerFrame);
    EXPECT_EQ(got[2].kind, Call::Frame);
    EXPECT_EQ(got[2].first_pixel, 9);   // the last picture, whole
    EXPECT_EQ(got[2].red0, 9);
    EXPECT_EQ(got[2].t, 9 * kDotsPerFrame);
    // Rows 3 to 9 changed since frame 2, the last one the format was given.
    for (int y = 3; y <= 9; y++) EXPECT_EQ(got[2].changes.row(y).x0, y) << y;
    EXPECT_EQ(got[2].changes.first_row(), 3);
    EXPECT_EQ(got[2].changes.last_row(), 9);
    EXPECT_EQ(got[3].kind, Call::Finish);
}

// A pause (the mode left) returns once the format has had everything
// before it and the pause itself, so a signal that ends the program in
// text mode finds the recording written whole; frames after it go on.
TEST(RecordingThread, APauseReturnsOnceTheFormatHasHadEverythingBeforeIt) {
    for (const WhenQueueFull when : {WhenQueueFull::Wait, WhenQueueFull::Drop}) {
        Log log;
        log.shut = true;
        RecordingThread r(std::make_unique<LoggedFormat>(log), when, 3);
        for (int n = 1; n <= 2; n++) {
            const TestPicture p(n);
            r.frame(p.picture(), (uint64_t)n * kDotsPerFrame);
        }
        {
            Background program([&] { r.pause(3 * kDotsPerFrame); });
            EXPECT_FALSE(program.ends_within(100ms)) << "the pause came before the format had the frames";
            log.open_gate();
            EXPECT_TRUE(program.ends_within(kGoesOnWithin));
        }
        std::vector<Call> got = log.taken();
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[2].kind, Call::Pause);
        const TestPicture after(4);
        r.frame(after.picture(), 4 * kDotsPerFrame);
        EXPECT_TRUE(r.finish(5 * kDotsPerFrame));
        got = log.taken();
        ASSERT_EQ(got.size(), 5u);
        EXPECT_EQ(got[3].first_pixel, 4);
        EXPECT_EQ(r.dropped(), 0u);
    }
}

// Stopped without waiting (F10 in a running program), the file is
// completed on the recording thread, which gives the answer; the caller
// goes on at once, and letting go of the recorder waits for the completion.
// Let go without any finish, the format is never finished, only destroyed
// (its partial file removed), and queued frames are let go.
TEST(RecordingThread, AFinishWithoutWaitingAndNoFinishAtAll) {
    Log log;
    std::atomic<int> answers{0};
    {
        RecordingThread r(std::make_unique<LoggedFormat>(log), WhenQueueFull::Drop);
        const TestPicture p(1);
        log.shut_gate();
        r.frame(p.picture(), kDotsPerFrame);
        wait_until([&] { return log.holding() == 1; });
        // Returns while the format still holds the frame.
        r.finish_without_waiting(2 * kDotsPerFrame, [&](bool whole) {
            EXPECT_TRUE(whole);
            log.done_on = std::this_thread::get_id();
            answers++;
        });
        EXPECT_EQ(answers.load(), 0);
        r.finish_without_waiting(3 * kDotsPerFrame, nullptr);   // a second stop changes nothing
        log.open_gate();
    }
    EXPECT_EQ(answers.load(), 1);
    EXPECT_NE(log.done_on, std::this_thread::get_id());
    std::vector<Call> got = log.taken();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].kind, Call::Finish);
    EXPECT_EQ(got[1].t, 2 * kDotsPerFrame);

    Log unfinished;
    {
        RecordingThread r(std::make_unique<LoggedFormat>(unfinished), WhenQueueFull::Wait);
        const TestPicture p(1);
        r.frame(p.picture(), kDotsPerFrame);
        r.pause(2 * kDotsPerFrame);
    }
    EXPECT_TRUE(unfinished.destroyed);
    for (const Call &c : unfinished.taken()) EXPECT_NE(c.kind, Call::Finish);
}

// A signal handler's finish goes straight to the format, while its thread
// is busy with a frame.
TEST(RecordingThread, TheEmergencyFinishReachesTheFormatAtOnce) {
    Log log;
    log.shut = true;
    RecordingThread r(std::make_unique<LoggedFormat>(log), WhenQueueFull::Drop);
    const TestPicture p(1);
    r.frame(p.picture(), kDotsPerFrame);
    r.emergency_finish();
    EXPECT_TRUE(log.emergency);
    log.open_gate();
    r.finish(2 * kDotsPerFrame);
}

// The machine on the real clock (a host clock the test drives) with an
// encoder that has stopped: the program's retrace waits go on at the
// refresh rate, the frames the encoder could not take are dropped and
// counted, and the recording ends with the last picture at its own time.
// On the virtual clock the same program with an encoder that is merely
// slow records every frame.
TEST(RecordingThread, TheMachineDropsOnTheRealClockAndRecordsEveryFrameOnTheVirtual) {
    struct Case {
        bool real;
        bool stuck;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.real ? "real clock, encoder stuck" : "virtual clock, encoder slow");
        Log log;
        log.shut = c.stuck;
        std::unique_ptr<Clock> clock;
        if (c.real) clock = std::make_unique<FakeHostClock>();
        else clock = make_virtual_clock();
        auto slow = std::make_unique<LoggedFormat>(log);
        TestMachine t(std::move(clock), {}, std::move(slow));
        t.bios(0x00, 0x13);
        const int frames = 40;
        uint64_t refreshes = 0, dropped = 0, presented = 0;
        {
            Background program([&] {
                for (int n = 1; n <= frames; n++) {
                    t.memory[0] = (uint8_t)n;
                    t.wretrace();
                    if (!c.stuck) std::this_thread::sleep_for(100us);
                }
                t.wretrace();
                refreshes = t.m->refreshes();
                dropped = t.m->recorded_frames_dropped();
                presented = t.m->frames_presented();
            });
            EXPECT_TRUE(program.ends_within(kGoesOnWithin)) << "the program was held up by its recording";
            log.open_gate();
        }
        t.m->shutdown();
        const std::vector<Call> got = log.taken();
        size_t recorded = 0;
        for (const Call &k : got) recorded += k.kind == Call::Frame;
        if (c.real) {
            EXPECT_GE(refreshes, (uint64_t)frames);
            EXPECT_GT(dropped, 0u);
        } else {
            EXPECT_EQ(dropped, 0u);
        }
        // Every picture presented is recorded or counted.
        EXPECT_GE(presented, (uint64_t)frames - 1);
        EXPECT_EQ(recorded + dropped, presented);
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got[got.size() - 2].first_pixel, frames);
        EXPECT_EQ(got.back().kind, Call::Finish);
    }
}

}  // namespace
