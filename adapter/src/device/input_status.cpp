#include "device/input_status.h"

namespace vga {

InputStatus::InputStatus(uint64_t now, const BeamTiming &timing)
    : timing_(timing), latched_(timing.last_retrace(now)), blanks_latched_(timing.blanks_started(now)) {}

PortTable InputStatus::ports() {
    return {{kInputStatusPort, [this](uint64_t t) { return read(t); }, nullptr}};
}

uint8_t InputStatus::read(uint64_t now) {
    const uint8_t beam = timing_.beam_state(now);
    const int64_t last = timing_.last_retrace(now);

    const bool in_pulse = beam & kRetraceBit;
    const bool bit3 = in_pulse || last > latched_;
    if (bit3) latched_ = last;
    if (bit3 && !last_bit3_) {
        seen_++;
        if (!in_pulse) seen_late_++;
    }
    last_bit3_ = bit3;

    const bool blank_now = beam & kBlankBit;
    const uint64_t blanks = timing_.blanks_started(now);
    const bool blank = bit3 || blank_now || blanks > blanks_latched_;
    blanks_latched_ = blanks;
    return (uint8_t)((bit3 ? kRetraceBit : 0) | (blank ? kBlankBit : 0));
}

}  // namespace vga
