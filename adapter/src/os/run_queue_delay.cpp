#include "os/run_queue_delay.h"

#include <fcntl.h>
#include <unistd.h>

#include "os/unique_fd.h"

namespace vga {

namespace {

// The decimal number at `p`, and `p` past it; false when there is none.
bool read_number(const char *&p, uint64_t &out) {
    if (*p < '0' || *p > '9') return false;
    out = 0;
    for (; *p >= '0' && *p <= '9'; p++) out = out * 10 + (uint64_t)(*p - '0');
    return true;
}

}  // namespace

int64_t run_queue_delay_ns() noexcept {
    // The file is the thread's own: each thread opens its copy once, and it
    // is closed when the thread ends.
    thread_local const UniqueFd stats(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC));
    if (!stats) return -1;
    char text[96];
    const ssize_t n = ::pread(stats.get(), text, sizeof text - 1, 0);
    if (n <= 0) return -1;
    text[n] = '\0';
    // "time on the processor, time waiting on a run queue, time slices run"
    const char *p = text;
    uint64_t on_cpu, waiting;
    if (!read_number(p, on_cpu) || *p++ != ' ' || !read_number(p, waiting) || waiting > INT64_MAX) return -1;
    return (int64_t)waiting;
}

}  // namespace vga
