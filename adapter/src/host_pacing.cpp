#include "host_pacing.h"

#include "device/input_status.h"

namespace vga {

uint64_t HostPacing::after_read(uint16_t port, uint8_t value, uint64_t t) {
    const Last before = last_;
    last_ = port != kInputStatusPort ? Last::Other : (value & kRetraceBit) ? Last::StatusSet : Last::StatusClear;
    if (!host_clock_ || last_ == Last::Other || last_ != before) return 0;
    if (last_ == Last::StatusSet) {
        const uint64_t in_frame = t % kDotsPerFrame;
        if (in_frame < kRetraceStart || in_frame >= kRetraceEnd) return 0;   // a latched retrace
        const uint64_t end = t - in_frame + kRetraceEnd;
        return end - t > kShortestSleepInPulse ? end : 0;
    }
    const uint64_t next = InputStatus::next_retrace_start(t);
    const uint64_t margin = lateness_.margin();
    return next - t > margin + kShortestSleep ? next - margin : 0;
}

uint64_t HostPacing::after_key_wait(bool key, uint64_t next_refresh) {
    const bool waiting = last_ == Last::KeyWait;
    last_ = Last::KeyWait;
    return !key && waiting && host_clock_ ? next_refresh : 0;
}

}  // namespace vga
