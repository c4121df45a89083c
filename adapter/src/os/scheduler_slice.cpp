#include "os/scheduler_slice.h"

#include <linux/sched/types.h>
#include <linux/sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vga {

namespace {

// glibc wraps neither call.
bool get_attr(sched_attr &a) {
    a = sched_attr{};
    return syscall(SYS_sched_getattr, 0, &a, sizeof a, 0) == 0;
}

bool ask_short_slice() {
    sched_attr a;
    if (!get_attr(a) || a.sched_policy != SCHED_NORMAL) return false;
    // A kernel before custom slices reports none; one that has them
    // reports the slice in force.
    if (a.sched_runtime == 0 || a.sched_runtime <= kShortSliceNs) return false;
    a.size = sizeof a;
    a.sched_flags = 0;
    a.sched_runtime = kShortSliceNs;
    return syscall(SYS_sched_setattr, 0, &a, 0) == 0;
}

}  // namespace

void short_scheduler_slice() noexcept {
    // The slice belongs to a thread, not to the process.
    thread_local const bool asked = ask_short_slice();
    (void)asked;
}

uint64_t scheduler_slice_ns() noexcept {
    sched_attr a;
    return get_attr(a) ? a.sched_runtime : 0;
}

}  // namespace vga
