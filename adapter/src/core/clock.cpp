#include "core/clock.h"

#include <atomic>

#include "device/timing.h"
#include "contracts/host_clock.h"

namespace vga {

namespace {

class RealClock final : public Clock {
public:
    RealClock() : start_ns_(host_now_ns()) {}

    uint64_t tick() override { return now(); }

    uint64_t now() const override {
        const int64_t host_now = held_ ? held_at_ns_ : host_now_ns();
        return dots_from_ns((uint64_t)(host_now - start()));
    }

    int64_t host_ns(uint64_t t) const override {
        return start() + (int64_t)ns_from_dots(t);
    }

    void sleep_until(uint64_t t) override {
        // A signal cuts the sleep short; the caller looks at it on return.
        host_sleep_until_ns(host_ns(t));
    }

    bool real() const override { return true; }

    // The start moves on by no more than `dots` (rounded down in
    // nanoseconds), so the count goes back by at most that.
    void hold_back(uint64_t dots) override {
        move_start(start() + (int64_t)ns_from_dots(dots));
    }

    void hold() override {
        if (held_) return;
        held_at_ns_ = host_now_ns();
        held_ = true;
    }

    // The start moves on by the time held, so the count goes on from where
    // it stood.
    void resume() override {
        if (!held_) return;
        move_start(start() + (host_now_ns() - held_at_ns_));
        held_ = false;
    }

private:
    // The host's time at emulated time 0. It moves only under the adapter's
    // lock (a hold, a hold-back), but a thread about to sleep reads it for
    // its deadline after letting go of the lock, while another thread may be
    // holding the clock back: either value is a right deadline, as a sleeper
    // looks at the clock afresh when it wakes, so the start is atomic only
    // so that the read is whole, and ordered with nothing.
    int64_t start() const { return start_ns_.load(std::memory_order_relaxed); }
    void move_start(int64_t ns) { start_ns_.store(ns, std::memory_order_relaxed); }

    std::atomic<int64_t> start_ns_;
    bool held_ = false;
    int64_t held_at_ns_ = 0;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(uint64_t step) : step_(step) {}
    uint64_t tick() override { return now_ += step_; }
    uint64_t now() const override { return now_; }
    void sleep_until(uint64_t) override {}
    bool real() const override { return false; }
    void advance_to(uint64_t t) override {
        if (t > now_) now_ = t;
    }

private:
    uint64_t step_;
    uint64_t now_ = 0;
};

}  // namespace

std::unique_ptr<Clock> make_real_clock() { return std::make_unique<RealClock>(); }
std::unique_ptr<Clock> make_virtual_clock(uint64_t step) { return std::make_unique<VirtualClock>(step); }

}  // namespace vga
