#include "host_pacing.h"

#include "device/input_status.h"

namespace vga {

uint64_t HostPacing::after_read(uint16_t port, uint8_t value, uint64_t t) {
    const bool status_clear = port == kInputStatusPort && !(value & kRetraceBit);
    const bool polling = status_clear && last_ == Last::StatusClear;
    last_ = status_clear ? Last::StatusClear : Last::Other;
    if (!polling || !host_clock_) return 0;
    const uint64_t next = InputStatus::next_retrace_start(t);
    return next - t > kSleepThreshold ? next - kWakeMargin : 0;
}

uint64_t HostPacing::after_key_poll(bool key, uint64_t next_refresh) {
    const bool polling = last_ == Last::KeyPoll;
    last_ = Last::KeyPoll;
    return !key && polling && host_clock_ ? next_refresh : 0;
}

}  // namespace vga
