// The host's monotonic clock, in nanoseconds: what the real clock follows
// and what the run's wall time is measured with.
#ifndef VGA_OS_MONOTONIC_H
#define VGA_OS_MONOTONIC_H

#include <cstdint>

namespace vga {

// Nanoseconds since some fixed point in the past; never goes back.
int64_t monotonic_ns() noexcept;

// The CPU time this process has used, user and system, in seconds.
double process_cpu_seconds() noexcept;

}  // namespace vga

#endif
