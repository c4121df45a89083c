#include "device/beam_timing.h"

#include <algorithm>

#include "device/input_status.h"
#include "device/vga_registers.h"

namespace vga {

namespace {

constexpr uint64_t kMasterClockHz = 25175000, kFastClockHz = 28322000;

// Whole periods of `period` from `begin` to `t`, rounded towards minus
// infinity (a time before the span's start is counted back from it).
int64_t periods(uint64_t t, uint64_t begin, uint64_t period) {
    if (t >= begin) return (int64_t)((t - begin) / period);
    return -(int64_t)((begin - t + period - 1) / period);
}

}  // namespace

FrameShape frame_shape(const VgaRegisters &vga) {
    const Crtc &c = vga.crtc;
    const uint8_t overflow = c.reg(Crtc::kOverflow);
    const auto bits = [overflow](int bit8, int bit9) {
        return (uint64_t)((overflow >> bit8 & 1) << 8 | (overflow >> bit9 & 1) << 9);
    };
    const uint64_t characters = (uint64_t)c.reg(0x00) + 5;
    uint64_t dots = characters * (vga.sequencer.eight_dot_characters() ? 8 : 9);
    if (vga.sequencer.half_dot_clock()) dots *= 2;
    // Bits 2-3: 00 the 25 MHz clock, 01 the 28 MHz one; the other two choose
    // an external clock, which a VGA card without one runs at 25 MHz.
    const bool fast = (vga.misc.value() >> 2 & 3) == 1;
    FrameShape s;
    s.line_dots = fast ? (dots * kMasterClockHz + kFastClockHz / 2) / kFastClockHz : dots;
    s.line_dots = std::max<uint64_t>(s.line_dots, 16);
    s.lines = std::max<uint64_t>(((uint64_t)c.reg(0x06) | bits(0, 5)) + 2, 2);
    s.display_lines = std::clamp<uint64_t>(((uint64_t)c.reg(0x12) | bits(1, 6)) + 1, 1, s.lines - 1);
    s.retrace_start = std::min<uint64_t>((uint64_t)c.reg(0x10) | bits(2, 7), s.lines - 1);
    // The pulse ends when the line count's low four bits come to CR11's:
    // 1 to 16 lines after it began.
    const uint64_t width = ((c.reg(0x11) & 0x0F) - (s.retrace_start & 0x0F) + 16 - 1) % 16 + 1;
    s.retrace_end = std::min(s.retrace_start + width, s.lines);
    return s;
}

BeamTiming::BeamTiming() = default;

const BeamTiming &BeamTiming::mode13() {
    static const BeamTiming timing;
    return timing;
}

uint64_t BeamTiming::frame(uint64_t t) const {
    const Span &s = span(t);
    return (uint64_t)std::max<int64_t>((int64_t)s.first_frame + periods(t, s.begin, s.shape.frame_dots()), 0);
}

uint64_t BeamTiming::frame_start(uint64_t n) const {
    const Span &s = span_of_frame(n);
    const int64_t d = (int64_t)s.begin + ((int64_t)n - (int64_t)s.first_frame) * (int64_t)s.shape.frame_dots();
    return (uint64_t)std::max<int64_t>(d, 0);
}

uint64_t BeamTiming::in_frame(uint64_t t) const { return t - frame_start(frame(t)); }

int64_t BeamTiming::last_retrace(uint64_t t) const {
    const uint64_t n = frame(t);
    const bool begun = in_frame(t) >= shape(t).retrace_start * shape(t).line_dots;
    return (int64_t)n - (begun ? 0 : 1);
}

uint64_t BeamTiming::next_retrace_start(uint64_t t) const {
    const uint64_t n = (uint64_t)(last_retrace(t) + 1);
    const FrameShape &s = span_of_frame(n).shape;
    return frame_start(n) + s.retrace_start * s.line_dots;
}

uint64_t BeamTiming::blanks_started(uint64_t t) const {
    const Span &sp = span(t);
    const FrameShape &s = sp.shape;
    const uint64_t n = frame(t), in = in_frame(t);
    const uint64_t line = in / s.line_dots;
    const uint64_t in_this =
        line < s.display_lines ? line + (in % s.line_dots >= s.hblank_start() ? 1 : 0) : s.display_lines;
    const int64_t frames = (int64_t)n - (int64_t)sp.first_frame;
    return (uint64_t)std::max<int64_t>((int64_t)sp.first_blank + frames * (int64_t)s.display_lines + (int64_t)in_this, 0);
}

uint8_t BeamTiming::beam_state(uint64_t t) const {
    const FrameShape &s = shape(t);
    const uint64_t in = in_frame(t), in_line = in % s.line_dots;
    const bool pulse = in >= s.retrace_start * s.line_dots && in < s.retrace_end * s.line_dots;
    const bool blank = in >= s.display_lines * s.line_dots || (in_line >= s.hblank_start() && in_line < s.hblank_end());
    return (uint8_t)((pulse ? kRetraceBit : 0) | (blank ? kBlankBit : 0));
}

// The value changes only at a line's blank's ends, a line's start, the
// pulse's ends and the refresh's start: those are walked in order until one
// shows another value (at most the lines of the vertical blank before the
// pulse).
uint64_t BeamTiming::next_change(uint64_t t) const {
    const uint8_t now = beam_state(t);
    for (uint64_t x = t;;) {
        const FrameShape &s = shape(x);
        const uint64_t frame = frame_start(this->frame(x)), line = x - (x - frame) % s.line_dots;
        uint64_t next = std::min(line + s.line_dots, frame + s.frame_dots());
        for (const uint64_t c : {line + s.hblank_start(), line + s.hblank_end(), frame + s.retrace_start * s.line_dots,
                                 frame + s.retrace_end * s.line_dots})
            if (c > x && c < next) next = c;
        if (beam_state(next) != now) return next;
        x = next;
    }
}

void BeamTiming::follow(const FrameShape &shape, uint64_t t) {
    if (changing_ && t >= next_.begin) {
        now_ = next_;
        changing_ = false;
    }
    if (!changing_ && shape == now_.shape) return;
    if (changing_ && shape == next_.shape) return;
    const uint64_t n = now_.first_frame + (uint64_t)periods(t, now_.begin, now_.shape.frame_dots()) + 1;
    Span next;
    next.first_frame = n;
    next.begin = now_.begin + (n - now_.first_frame) * now_.shape.frame_dots();
    next.first_blank = now_.first_blank + (n - now_.first_frame) * now_.shape.display_lines;
    next.shape = shape;
    // Set back to the shape in force before the next refresh began: no change.
    changing_ = shape != now_.shape;
    next_ = next;
}

}  // namespace vga
