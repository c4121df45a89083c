#include "core/counted_clock.h"

#include <utility>

#include "contracts/host_clock.h"

namespace vga {

namespace {

class CountedClock final : public Clock {
public:
    CountedClock(HostTime host, uint64_t step) : host_(std::move(host)), step_(step), start_ns_(host_.now_ns()) {}

    uint64_t tick() override {
        count_ += step_;
        if (count_ >= next_look_) keep_to_host();
        return count_;
    }

    // A program that computes without an access (a busy loop on a count its
    // timer handler moves) still has time go on, up to the slack behind the
    // host's: the interrupts come.
    uint64_t now() const override {
        if (!held_) {
            const int64_t floor = host_dots(host_.now_ns()) - (int64_t)kCountBehindDots;
            if (floor > (int64_t)count_) count_ = (uint64_t)floor;
        }
        return count_;
    }

    int64_t host_ns(uint64_t t) const override { return start_ns_ + (int64_t)ns_from_dots(t); }

    // A sleep within a line (a wait for its blank, or for its end) is met
    // against the count alone: the host's clock could not time it, and a
    // turn of a page's thread costs a good part of a refresh.
    void sleep_until(uint64_t t) override {
        if (t <= count_) return;
        const bool within_a_line = t - count_ < kDotsPerLine;
        count_ = t;
        if (!within_a_line) host_sleep_to_count();
    }

    bool real() const override { return true; }
    bool exact_sleeps() const override { return true; }

    // The host's time at emulated time 0 moves on by the time held back, so
    // the count goes on from where it is put as the host's time goes on.
    void hold_back(uint64_t dots) override {
        if (dots > count_) dots = count_;
        count_ -= dots;
        start_ns_ += (int64_t)ns_from_dots(dots);
    }

    void hold() override {
        if (held_) return;
        held_at_ns_ = host_.now_ns();
        held_ = true;
    }

    void resume() override {
        if (!held_) return;
        start_ns_ += host_.now_ns() - held_at_ns_;
        held_ = false;
    }

private:
    // The host's time, in dots since emulated time 0 (the count's origin);
    // negative before it.
    int64_t host_dots(int64_t host_now) const {
        const int64_t ns = host_now - start_ns_;
        return ns < 0 ? -(int64_t)dots_from_ns((uint64_t)-ns) : (int64_t)dots_from_ns((uint64_t)ns);
    }

    void keep_to_host() {
        next_look_ = count_ + kLookEveryDots;
        if (held_) return;
        const int64_t host = host_dots(host_.now_ns());
        const int64_t count = (int64_t)count_;
        if (count - host > (int64_t)kCountAheadDots) {
            host_sleep_to_count();
        } else if (host - count > (int64_t)kCountBehindDots) {
            count_ = (uint64_t)(host - (int64_t)kCountBehindDots);
        }
    }

    // The host's thread given back until its time of the count; a wake
    // later than the slack is the host's, and is left out.
    void host_sleep_to_count() {
        host_.sleep_until_ns(host_ns(count_));
        const int64_t late = host_.now_ns() - host_ns(count_) - (int64_t)ns_from_dots(kCountBehindDots);
        if (late > 0) start_ns_ += late;
    }

    HostTime host_;
    const uint64_t step_;
    mutable uint64_t count_ = 0;
    // The host's clock is looked at every few lines of the count, not at
    // every access: a page's look at it costs as much as several accesses.
    static constexpr uint64_t kLookEveryDots = 8 * kDotsPerLine;
    uint64_t next_look_ = 0;
    int64_t start_ns_;   // the host's time at emulated time 0
    bool held_ = false;
    int64_t held_at_ns_ = 0;
};

}  // namespace

std::unique_ptr<Clock> make_counted_clock(HostTime host, uint64_t step) {
    return std::make_unique<CountedClock>(std::move(host), step);
}

HostTime host_time() {
    return HostTime{[] { return host_now_ns(); }, [](int64_t deadline) { host_sleep_until_ns(deadline); }};
}

}  // namespace vga
