// Emulated time, in dots since the adapter started.
//
// The real clock follows the host's monotonic clock. The virtual clock moves
// only when the program touches the adapter: every access is one bus cycle,
// so a run is the same on every machine and as fast as the host allows.
#ifndef VGA_CLOCK_H
#define VGA_CLOCK_H

#include <cstdint>
#include <ctime>
#include <memory>

namespace vga {

class Clock {
public:
    virtual ~Clock() = default;
    // One access to the adapter: returns the time at which it happens.
    virtual uint64_t tick() = 0;
    // The time now, without an access.
    virtual uint64_t now() const = 0;
    // Real clock: blocks until about `t` (never meaningfully past it). Virtual
    // clock: nothing, there is no host time to give back.
    virtual void sleep_until(uint64_t t) = 0;
    virtual bool real() const = 0;
    // A sleep ends exactly at the emulated time asked for, never later: the
    // clock counts accesses and holds the host to the count (counted_clock.h).
    virtual bool exact_sleeps() const { return false; }
    // Real clock: the host's monotonic time, in nanoseconds, at emulated
    // time `t`. Virtual clock: -1, it has no host time.
    virtual int64_t host_ns(uint64_t) const { return -1; }

    // A pause (the Pause key): emulated time stands still from hold() to
    // resume(). The virtual clock stands still anyway while nothing ticks
    // it; the real clock leaves the host time in between out of its count.
    virtual void hold() {}
    virtual void resume() {}

    // Real clock: emulated time goes back by `dots` (time the host took from
    // the program, held_back_time.h), and goes on from there with the
    // host's. Virtual clock: nothing, no host time is in its count.
    virtual void hold_back(uint64_t) {}

    // Virtual clock: time moves on to `t` (if it is not there yet) without
    // an access: a program waits for what only time brings. Real clock:
    // nothing, the host's time is what passes.
    virtual void advance_to(uint64_t) {}
};

// About one ISA bus cycle (0.99 us).
constexpr uint64_t kVirtualStep = 25;

std::unique_ptr<Clock> make_real_clock();
std::unique_ptr<Clock> make_virtual_clock(uint64_t step = kVirtualStep);

}  // namespace vga

#endif
