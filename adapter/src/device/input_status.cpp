#include "device/input_status.h"

#include "device/timing.h"

namespace vga {

InputStatus::InputStatus(uint64_t now) : latched_(last_started(now)), blanks_latched_(blanks_started(now)) {}

uint64_t InputStatus::blanks_started(uint64_t t) {
    const uint64_t in_frame = t % kDotsPerFrame;
    const uint64_t line = in_frame / kDotsPerLine;
    const uint64_t in_this_frame =
        line < kActiveLines ? line + (in_frame % kDotsPerLine >= kHBlankStart ? 1 : 0) : kActiveLines;
    return t / kDotsPerFrame * kActiveLines + in_this_frame;
}

int64_t InputStatus::last_started(uint64_t t) {
    if (t < kRetraceStart) return -1;
    return (int64_t)((t - kRetraceStart) / kDotsPerFrame);
}

uint64_t InputStatus::next_retrace_start(uint64_t t) {
    const int64_t last = last_started(t);
    return (uint64_t)(last + 1) * kDotsPerFrame + kRetraceStart;
}

uint8_t InputStatus::beam_state(uint64_t t) {
    const uint64_t in_frame = t % kDotsPerFrame, in_line = t % kDotsPerLine;
    const bool in_pulse = in_frame >= kRetraceStart && in_frame < kRetraceEnd;
    const bool blank = in_frame >= kActiveLines * kDotsPerLine || (in_line >= kHBlankStart && in_line < kHBlankEnd);
    return (uint8_t)((in_pulse ? kRetraceBit : 0) | (blank ? kBlankBit : 0));
}

// The value changes only at a line's blank's ends, a line's start, the
// pulse's ends and the frame's start: those are walked in order until one
// shows another value (at most the dozen lines of the vertical blank
// before the pulse).
uint64_t InputStatus::next_change(uint64_t t) {
    const uint8_t now = beam_state(t);
    for (uint64_t x = t;;) {
        const uint64_t line = x - x % kDotsPerLine, frame = x - x % kDotsPerFrame;
        uint64_t next = line + kDotsPerLine;
        for (const uint64_t c : {line + kHBlankStart, line + kHBlankEnd, frame + kRetraceStart, frame + kRetraceEnd})
            if (c > x && c < next) next = c;
        if (beam_state(next) != now) return next;
        x = next;
    }
}

PortTable InputStatus::ports() {
    return {{kInputStatusPort, [this](uint64_t t) { return read(t); }, nullptr}};
}

uint8_t InputStatus::read(uint64_t now) {
    const uint64_t in_frame = now % kDotsPerFrame;
    const uint64_t in_line = now % kDotsPerLine;
    const int64_t last = last_started(now);

    const bool in_pulse = in_frame >= kRetraceStart && in_frame < kRetraceEnd;
    const bool bit3 = in_pulse || last > latched_;
    if (bit3) latched_ = last;
    if (bit3 && !last_bit3_) {
        seen_++;
        if (!in_pulse) seen_late_++;
    }
    last_bit3_ = bit3;

    const bool blank_now = in_frame >= kActiveLines * kDotsPerLine || (in_line >= kHBlankStart && in_line < kHBlankEnd);
    const uint64_t blanks = blanks_started(now);
    const bool blank = bit3 || blank_now || blanks > blanks_latched_;
    blanks_latched_ = blanks;
    return (uint8_t)((bit3 ? kRetraceBit : 0) | (blank ? kBlankBit : 0));
}

}  // namespace vga
