// The host's time as the adapter's core sees it: a monotonic clock and a
// sleep. The core never asks the operating system itself; each host
// supplies these (host/host_clock_linux.cpp for a Linux process, the
// browser's in host/web/), chosen when the adapter is linked.
//
// A Linux process sleeps its thread; a page gives its one thread back to
// the browser for the time asked, so that it paints and takes keys
// meanwhile, and the program's code goes on where it stopped.
#ifndef VGA_CONTRACTS_HOST_CLOCK_H
#define VGA_CONTRACTS_HOST_CLOCK_H

#include <cstdint>

namespace vga {

// Nanoseconds since some fixed point in the past; never goes back.
int64_t host_now_ns() noexcept;
// Sleeps until about `deadline` (host_now_ns's time), and no meaningfully
// later where the host allows; a signal may end it sooner, and the caller
// looks at the clock afresh on return.
void host_sleep_until_ns(int64_t deadline) noexcept;
// Sleeps about `ns`, for a wait that has no deadline of its own (a pause,
// a poll of the host's events).
void host_nap_ns(int64_t ns) noexcept;
// The calling thread's sleeps are to end on time, as closely as the host
// can wake it (a thread that waits for the retrace). Cheap after the first
// call on a thread.
void host_precise_wakes() noexcept;
// Whether the host's clock can time a line's blank (a few microseconds),
// on a thread of the program's own. A Linux process's can. A page's cannot:
// its clock steps by 100 us, and its one thread is the browser's too; its
// real clock counts the program's accesses instead (core/counted_clock.h).
bool host_clock_times_lines() noexcept;

}  // namespace vga

#endif
