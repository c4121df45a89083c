// Held-back time: how far the emulated clock goes back for scheduler
// latency. An emulated machine does not live through time its host did not
// give it.
//
// A status read's sleep is held at its end however late the host wakes it
// (the machine does that, machine.h): it slept only through time in which
// every poll would have read the same. What is left is the time between two
// accesses, where the program did not sleep: the polled last stretch of a
// wait, or the start of a wait after the program's work. When the host kept
// the thread off the processor meanwhile (run-queue delay), and so long
// that a retrace came and went unseen, the emulated clock is held back by
// that time, and the program meets the retrace in its pulse as it would
// have on an idle host.
//
// Only run-queue delay is held back, and only where it cost the program a
// retrace:
//   - a poll late within the pulse, or before the edge, costs nothing and
//     is left alone (time goes on with the host's, as it always does);
//   - lateness the host did not account to a run queue (the hypervisor's)
//     is not held back;
//   - only what the host took while the thread was in the wait counts (from
//     before its first sleep to the read that finds the retrace): time the
//     program computed between its waits, even where the host took some of
//     it, the length of a sleep it chose (a delay), or time blocked in a read,
//     is never held back, and a program slower than a frame still misses
//     retraces as on the real machine;
//   - a poll that comes after a whole pulse went by since the one before it
//     is a late wake too;
//   - the clock never goes back past the time the wake was asked for, nor
//     past a time an access has already seen (another thread's, while this
//     one slept).
// The refresh rate in emulated time stays what it is; refreshes per second
// of the host's time fall by what was held back. On a host that has lately
// shown no run-queue delay, most waits do not read the host's figure, and
// hold nothing back (run_queue_watch.h).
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
