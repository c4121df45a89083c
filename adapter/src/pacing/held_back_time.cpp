#include "pacing/held_back_time.h"

#include <algorithm>

#include "device/input_status.h"
#include "device/timing.h"

namespace vga {

bool wake_cost_a_retrace(uint64_t asked, uint64_t woke, uint64_t seen) {
    if (woke <= std::max(asked, seen)) return false;
    const uint64_t edge = asked == 0 ? kRetraceStart : InputStatus::next_retrace_start(asked - 1);
    return woke >= edge + (kRetraceEnd - kRetraceStart);
}

uint64_t time_to_hold_back(const LateWake &w) {
    if (w.taken == 0 || !wake_cost_a_retrace(w.asked, w.woke, w.seen)) return 0;
    return std::min(w.taken, w.woke - std::max(w.asked, w.seen));
}

uint64_t host_ns_to_dots(int64_t ns) {
    if (ns <= 0) return 0;
    return dots_from_ns((uint64_t)ns);
}

}  // namespace vga
