#include "pacing/wait_pacing.h"

#include "device/input_status.h"

namespace vga {

uint64_t WaitPacing::after_read(uint16_t port, uint8_t value, uint64_t t) {
    const Last before = last_;
    const Last now = port != kInputStatusPort ? Last::Other : (value & kRetraceBit) ? Last::StatusSet : Last::StatusClear;
    if (now != Last::StatusClear) run_ended(now == Last::StatusSet);
    set_reads_ = now == Last::StatusSet ? set_reads_ + 1 : 0;
    last_ = now;
    if (now == Last::StatusClear) follow_blank(value, t, before == Last::StatusClear);
    margin_wake_ = 0;
    if (!host_clock_ || last_ == Last::Other || last_ != before) return 0;
    if (last_ == Last::StatusSet) {
        // The read that ended a wait, and the program's own first look
        // after it, are where work in the pulse begins: only a third read
        // with nothing between is a wait for the pulse to end.
        if (set_reads_ < kSetReadsOfAWait) return 0;
        const FrameShape &shape = timing_.shape(t);
        const uint64_t in_frame = timing_.in_frame(t);
        const uint64_t pulse = shape.retrace_start * shape.line_dots, pulse_end = shape.retrace_end * shape.line_dots;
        if (in_frame < pulse || in_frame >= pulse_end) return 0;   // a latched retrace
        const uint64_t end = t - in_frame + pulse_end;
        same_until_ = end;
        return end - t > kShortestSleepInPulse ? end : 0;
    }
    return clear_poll_sleep(value, t);
}

// Within a run of polls that found no retrace: the edges of bit 0 read, and
// those the program polled on after, which are not what it waits for.
void WaitPacing::follow_blank(uint8_t value, uint64_t t, bool polling) {
    const bool blank = (value & kBlankBit) != 0;
    const bool in_vblank = timing_.in_frame(t) >= timing_.shape(t).display_lines * timing_.shape(t).line_dots;
    if (!polling) {
        run_ = Run{};
    } else {
        run_.at_edge = blank != blank_;
        run_.alike = run_.at_edge ? 1 : run_.alike + 1;
        run_.rise_passed |= run_.rise_seen;
        run_.fall_passed |= run_.fall_seen;
        run_.start_passed |= run_.start_seen;
        run_.rise_seen |= blank && !blank_;
        run_.fall_seen |= !blank && blank_;
        run_.start_seen |= !blank && blank_ && in_vblank_;
    }
    run_.saw_vblank |= in_vblank;
    blank_ = blank;
    in_vblank_ = in_vblank;
    last_status_ = t;
}

uint64_t WaitPacing::clear_poll_sleep(uint8_t value, uint64_t t) {
    if (run_.at_edge) return 0;   // maybe the edge waited for: the program must see it now
    // The third read alike: the first may have ended one loop and the
    // second begun the next with the same value (a wait for a blank's end,
    // then for the next blank).
    if (exact_sleeps_) return run_.alike >= kSetReadsOfAWait ? timing_.next_change(t) : 0;
    const FrameShape &shape = timing_.shape(t);
    const uint64_t in_frame = timing_.in_frame(t);
    const bool in_picture = in_frame < shape.display_lines * shape.line_dots;
    // In the picture bit 0 rises and falls every line: a run that has not
    // polled on past both edges may be a wait for this line's blank, or for
    // its end, and one in a program that races the beam may be counting
    // lines.
    if (in_picture && (!run_.rise_passed || !run_.fall_passed || races_the_beam(t))) return 0;
    uint64_t edge = timing_.next_retrace_start(t), margin = lateness_.margin();
    // In the vertical blank bit 0 stays set until the next refresh begins:
    // the nearer of that and the retrace's start is slept towards, woken
    // early for the refresh (by the margin) only in a program seen to act
    // on the picture's start.
    const bool blank = (value & kBlankBit) != 0;
    if (!in_picture && blank && !run_.fall_passed) {
        const uint64_t end = t - in_frame + shape.frame_dots();
        if (end < edge) {
            edge = end;
            if (!acts_at_picture_start_) margin = 0;
        }
    }
    if (edge - t <= margin + kShortestSleep) return 0;
    // The end of a vertical blank not seen to be acted on is no deadline.
    if (margin > 0) margin_wake_ = edge - margin;
    same_until_ = edge;
    return edge - margin;
}

// A run of polls that went through the vertical blank and ended within the
// first lines after it, by an access of another kind, was a wait for the
// picture to begin; one that polled on past the picture's start and ended
// at the retrace was not.
void WaitPacing::run_ended(bool by_retrace) {
    if (last_ != Last::StatusClear) return;
    // Ended by another access at an edge of bit 0: the program acted on a
    // blank's start or end.
    if (!by_retrace && run_.at_edge) {
        acted_on_blank_ = true;
        last_act_on_blank_ = last_status_;
    }
    if (!run_.saw_vblank) return;
    if (by_retrace) {
        if (run_.start_passed) acts_at_picture_start_ = false;
        return;
    }
    acts_at_picture_start_ = timing_.in_frame(last_status_) < kPictureStartLines * timing_.shape(last_status_).line_dots;
}

uint64_t WaitPacing::after_key_wait(bool key, uint64_t next_refresh) {
    const bool waiting = last_ == Last::KeyWait;
    margin_wake_ = 0;
    run_ended(false);
    last_ = Last::KeyWait;
    return !key && waiting && host_clock_ ? next_refresh : 0;
}

}  // namespace vga
