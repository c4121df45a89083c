// A Linux process's time: the monotonic clock, and a thread's sleep with a
// tight timer slack, and a short scheduler slice for a sleep towards a
// deadline, so that a wake for the retrace comes on time even on a busy
// host.
#include "contracts/host_clock.h"

#include <ctime>

#include "os/monotonic.h"
#include "os/scheduler_slice.h"
#include "os/timer_slack.h"

namespace vga {

int64_t host_now_ns() noexcept { return monotonic_ns(); }

void host_sleep_until_ns(int64_t deadline) noexcept {
    host_precise_wakes();
    short_scheduler_slice();
    const timespec ts{(time_t)(deadline / 1000000000), (long)(deadline % 1000000000)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
}

void host_nap_ns(int64_t ns) noexcept {
    const timespec ts{(time_t)(ns / 1000000000), (long)(ns % 1000000000)};
    nanosleep(&ts, nullptr);
}

void host_precise_wakes() noexcept { tight_timer_slack(); }

bool host_clock_times_lines() noexcept { return true; }

}  // namespace vga
