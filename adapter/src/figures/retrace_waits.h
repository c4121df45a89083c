// What the program's retrace waits say about its frames. A program that
// draws a frame, waits for the retrace and copies it spends the time
// between the end of one wait and the start of the next on its frame: its
// frame time. A wait that ends on a later retrace than the one after the
// wait before it missed a retrace: the frame was late.
//
// A wait starts at the first read of the status port after a retrace start
// was seen, and ends at the read that sees the next one.
#ifndef VGA_RETRACE_WAITS_H
#define VGA_RETRACE_WAITS_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace vga {

class RetraceWaits {
public:
    // A read of the status port at `t`; `retrace_started`: it showed the
    // start of a retrace.
    void status_read(uint64_t t, bool retrace_started);

    // A mode switch: the next wait starts afresh, never late.
    void forget() {
        working_ = false;
        last_retrace_ = -1;
    }

    uint64_t late() const { return late_; }
    // The frame times measured, and their sum, in dots.
    uint64_t frames() const { return frames_; }
    uint64_t frame_dots() const { return frame_dots_; }
    // The longest frame time since the last call, in dots (0: none).
    uint64_t take_longest();

    // The newest frame times, oldest first, in dots: `count` of them (at
    // most kHistory) into `out`.
    static constexpr size_t kHistory = 256;
    size_t history(std::array<uint64_t, kHistory> &out) const;

private:
    bool working_ = false;          // a retrace start was seen, no read since
    int64_t last_retrace_ = -1;     // the retrace the last wait ended on
    uint64_t work_from_ = 0;
    uint64_t late_ = 0, frames_ = 0, frame_dots_ = 0, longest_ = 0;
    std::array<uint64_t, kHistory> ring_{};
    size_t written_ = 0;
};

}  // namespace vga

#endif
