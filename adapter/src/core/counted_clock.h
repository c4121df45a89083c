// A real clock for a host whose own clock cannot time a line: emulated time
// counted by the program's accesses, one bus cycle each as on the virtual
// clock, and kept to the host's time at the waits.
//
// A browser page's clock steps by 100 us (three lines of mode 0x13) and its
// one thread is the browser's too: a raster program that waits for each
// line's blank cannot be timed against it. So inside a refresh the beam is
// the count's, and a line's blank is met where the program's polls reach
// it, as on the virtual clock; the host's time paces the run only where the
// program waits:
//
//   - A sleep (a wait for the retrace, a delay, a wait for a key) takes the
//     count to its end and gives the host's thread back until the host's
//     time of that end, an absolute time: the refreshes come at the host's
//     70.086 a second however long each wake took. A sleep within a line
//     (a wait for its blank) only moves the count.
//   - A program that runs ahead of the host by more than a refresh without
//     waiting (it polls only the keyboard, or counts time by the timer) is
//     held there: the thread goes back to the host until its time catches
//     up.
//   - A program that falls behind by more than the slack (its own computing
//     takes longer than the refreshes it draws, or it makes no access at
//     all while its timer's interrupts move a count it waits on) has the
//     count moved up to the slack: it misses retraces, as on a slow PC, and
//     its interrupts come. A host that woke a
//     sleep later than that took the time itself: that lateness is left out
//     of the count, as the host's clock's late wakes are held back.
#ifndef VGA_CORE_COUNTED_CLOCK_H
#define VGA_CORE_COUNTED_CLOCK_H

#include <cstdint>
#include <functional>
#include <memory>

#include "core/clock.h"
#include "device/timing.h"

namespace vga {

// The host's time as the counted clock uses it (contracts/host_clock.h's,
// or a test's).
struct HostTime {
    std::function<int64_t()> now_ns;
    std::function<void(int64_t)> sleep_until_ns;
};

// How far the count may run ahead of the host's time before it waits, and
// fall behind before it is moved up.
constexpr uint64_t kCountAheadDots = kDotsPerFrame;
constexpr uint64_t kCountBehindDots = 4 * kDotsPerFrame;

std::unique_ptr<Clock> make_counted_clock(HostTime host, uint64_t step = kVirtualStep);

// The host's own clock and sleep.
HostTime host_time();

}  // namespace vga

#endif
