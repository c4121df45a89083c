#include "figures/retrace_waits.h"

#include <algorithm>

#include "device/timing.h"

namespace vga {

void RetraceWaits::status_read(uint64_t t, bool retrace_started) {
    if (retrace_started) {
        // The retrace that began last at or before t (a read after a missed
        // pulse still shows it: the register latches it).
        const int64_t retrace = t < kRetraceStart ? 0 : (int64_t)((t - kRetraceStart) / kDotsPerFrame);
        if (last_retrace_ >= 0 && retrace > last_retrace_ + 1) late_++;
        last_retrace_ = retrace;
        working_ = true;
        work_from_ = t;
        return;
    }
    if (!working_) return;
    working_ = false;
    const uint64_t dots = t - work_from_;
    frames_++;
    frame_dots_ += dots;
    longest_ = std::max(longest_, dots);
    ring_[written_ % kHistory] = dots;
    written_++;
}

uint64_t RetraceWaits::take_longest() {
    const uint64_t l = longest_;
    longest_ = 0;
    return l;
}

size_t RetraceWaits::history(std::array<uint64_t, kHistory> &out) const {
    const size_t n = std::min(written_, kHistory);
    for (size_t i = 0; i < n; i++) out[i] = ring_[(written_ - n + i) % kHistory];
    return n;
}

}  // namespace vga
