// What the emulated clock forgives of a late wake. An emulated machine does
// not live through time its host did not give it: when the host woke a
// sleeping wait late, and the thread spent that time ready to run but kept
// off the processor by other work (the time the host took away), and so
// late that a retrace came and went unseen, the emulated clock is held back
// by that time, and the program meets the retrace in its pulse as it would
// have on an idle host.
//
// Only the time the host took away is forgiven, and only where it cost the
// program a retrace:
//   - a wake late within the pulse, or before the edge, costs nothing and
//     is left alone (time goes on with the host's, as it always does);
//   - lateness the host did not account to a run queue (the timer's own,
//     the hypervisor's) is not forgiven;
//   - only what the host took while the thread was in the wait counts (from
//     before its first sleep to the read that finds the retrace): time the
//     program computed between its waits, even where the host took some of
//     it, the length of a sleep it chose (a delay), or time blocked in a read,
//     is never forgiven, and a program slower than a frame still misses
//     retraces as on the real machine;
//   - the last stretch of a wait is polled: a poll that comes after a whole
//     pulse went by since the one before it is a late wake too;
//   - the clock never goes back past the time the wake was asked for, nor
//     past a time an access has already seen (another thread's, while this
//     one slept).
// The refresh rate in emulated time stays what it is; refreshes per second
// of the host's time fall by what was forgiven. On a host that has lately
// taken nothing, most waits do not read the host's figure, and forgive
// nothing (run_queue_watch.h).
#ifndef VGA_HELD_BACK_TIME_H
#define VGA_HELD_BACK_TIME_H

#include <cstdint>

namespace vga {

struct LateWake {
    uint64_t asked = 0;   // the sleep was to end then (dots)
    uint64_t woke = 0;    // and ended then
    uint64_t seen = 0;    // the latest time an access has seen
    uint64_t taken = 0;   // the host kept the thread off the processor this long meanwhile (dots)
};

// The wake came after the pulse of the first retrace to begin at or after
// the time asked for, and after what an access saw: whatever the host took,
// the program lost that retrace's pulse.
bool wake_cost_a_retrace(uint64_t asked, uint64_t woke, uint64_t seen);

// How far the emulated clock goes back (dots), 0 for not at all.
uint64_t time_to_hold_back(const LateWake &w);

// Nanoseconds of host time in dots of the dot clock, rounded down.
uint64_t host_ns_to_dots(int64_t ns);

}  // namespace vga

#endif
