// How long the host has kept the calling thread off the processor while it
// was ready to run: the time it spent on a run queue, waiting for its turn,
// as the kernel counts it (the second field of /proc/thread-self/schedstat).
// Time the thread slept, or was blocked in a read, is not in it; time the
// hypervisor took from the whole virtual processor (steal) is not either.
#ifndef VGA_OS_RUN_QUEUE_DELAY_H
#define VGA_OS_RUN_QUEUE_DELAY_H

#include <cstdint>

namespace vga {

// Nanoseconds, in all, since the thread started; -1 where the host does not
// say. One read of a small file, kept open by the thread.
int64_t run_queue_delay_ns() noexcept;

}  // namespace vga

#endif
