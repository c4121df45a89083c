// A thread that sleeps until just before a deadline and then runs for a few
// microseconds wants the processor as soon as its sleep ends. On a host
// whose every core is busy, the fair scheduler lets the task it finds
// running finish its slice first (3 ms by default on a machine of a dozen
// cores), so such a wake lands milliseconds late. A fair-share thread may
// ask for a shorter slice of its own (Linux 6.12 on, no privilege needed):
// its turn then comes sooner, and a task with a shorter slice may take the
// processor from one with a longer as it wakes. Its share of the processor
// is unchanged; only how finely that share is cut.
#ifndef VGA_OS_SCHEDULER_SLICE_H
#define VGA_OS_SCHEDULER_SLICE_H

#include <cstdint>

namespace vga {

// The slice asked for: the shortest the host grants.
constexpr uint64_t kShortSliceNs = 100000;   // 0.1 ms

// Asks the host to run the calling thread in short slices. Only a thread
// of the ordinary fair-share policy is changed, and only its slice: its
// nice value and policy stay as they were, so a thread the user started as
// a batch or idle one stays so. A host without the request (an older
// kernel, a sandbox that filters it) leaves the thread as it was, silently.
// Cheap after the first call on a thread.
void short_scheduler_slice() noexcept;

// The slice the calling thread runs in, in nanoseconds; 0 where the host
// does not say.
uint64_t scheduler_slice_ns() noexcept;

}  // namespace vga

#endif
