// How a program's busy-waits share the host's processor. A DOS program
// waits by polling: the status port until the retrace comes, the keyboard
// until a key does. On the real clock each such loop would spin a host
// core; this says when a poll goes on a wait whose end is far enough off
// to sleep through instead. The machine does the sleeping (it wakes at each
// refresh on the way, so the picture is shown on time).
//
//   - A poll of 0x3DA that follows one which found no retrace, and finds
//     none either, with the next retrace more than 0.5 ms away, sleeps
//     until 0.3 ms before it; the last stretch is polled, so the edge is met
//     on time.
//   - A key poll that follows a key poll, and finds no key, sleeps until
//     the next refresh: a loop that only polls the keyboard polls once a
//     refresh.
//
// On the virtual clock there is no host time to give back: nothing sleeps.
#ifndef VGA_HOST_PACING_H
#define VGA_HOST_PACING_H

#include <cstdint>

#include "device/timing.h"

namespace vga {

class HostPacing {
public:
    explicit HostPacing(bool host_clock) : host_clock_(host_clock) {}

    // A read of `port` gave `value` at `t`. Returns the time to sleep until
    // before reading it again, or 0 to go on at once.
    uint64_t after_read(uint16_t port, uint8_t value, uint64_t t);

    // A key poll found `key`. Returns the time to sleep until (the refresh
    // at `next_refresh`), or 0 to go on at once.
    uint64_t after_key_poll(bool key, uint64_t next_refresh);

    // Any other access (a write, a BIOS call) ends a run of polls.
    void after_other() { last_ = Last::Other; }

    // A poll finding the retrace further away than this sleeps, waking this
    // long before it.
    static constexpr uint64_t kSleepThreshold = kDotClockHz / 2000;   // 0.5 ms
    static constexpr uint64_t kWakeMargin = kDotClockHz / 3333;       // 0.3 ms

private:
    enum class Last { Other, StatusClear, KeyPoll };

    const bool host_clock_;
    Last last_ = Last::Other;
};

}  // namespace vga

#endif
