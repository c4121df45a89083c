// Held-back time: how far the emulated clock goes back for scheduler
// latency. An emulated machine does not live through time its host did not
// give it.
//
// A sleep is held at its end however late the host wakes it (the machine
// does that, machine.h): a status read slept only through time in which
// every poll would have read the same, a delay asked for its length. What is
// left is the time between two accesses, where the program did not sleep:
// the polled stretches of its waits. A poll that came late past a change of
// the status register, in a loop that went round fast until then
// (poll_run.h), or with the thread kept off the processor meanwhile
// (run-queue delay), is held back to that change, and the program meets the
// retrace, or a line's blank, as it would have on an idle host.
//
// Run-queue delay is held back only where it made a poll late past a
// change, or the program's work late past a retrace:
//   - a poll late by less than half a line's blank past a change, or
//     before it, costs nothing and is left alone (time goes on with the
//     host's, as it always does);
//   - in a run of polls, what the host took while the thread was in it
//     counts (from its first read, or before its first sleep, to the read
//     that finds the retrace), back to the change;
//   - in the program's work between its waits, what the host took since
//     the read that ended the last wait (or since its latest sleep) counts
//     at the first access that comes past the start of a retrace, back to
//     the access before: the program comes to its wait in time, as it would
//     have on an idle host. The time it computed itself, or spent blocked
//     in a read, is never held back, and a program slower than a frame
//     still misses retraces as on the real machine;
//   - the clock never goes back past a time an access has already seen
//     (another thread's, while this one slept).
// The refresh rate in emulated time stays what it is; refreshes per second
// of the host's time fall by what was held back. On a host that has lately
// shown no run-queue delay, most waits do not read the host's figure, and
// hold nothing back (run_queue_watch.h).
#ifndef VGA_HELD_BACK_TIME_H
#define VGA_HELD_BACK_TIME_H

#include <cstdint>

namespace vga {

// Nanoseconds of host time in dots of the dot clock, rounded down.
uint64_t host_ns_to_dots(int64_t ns);

}  // namespace vga

#endif
