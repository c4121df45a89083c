// The pace of frames to a terminal. Writing to a terminal is the program
// handing bytes to the kernel; when the terminal (tmux, an ssh link, a
// serial line) reads them slower than they come, the kernel's small buffer
// fills and writes wait for room. From the first write that waited on, the
// bytes went out at the terminal's own rate: that many bytes over that long
// (when enough of them: a wait for a few bytes says only that the terminal
// is behind, not how fast it is) is its rate.
//
// From that rate each frame's cost to the terminal is known (no less than
// the writing took), and the next frame waits until the terminal has had
// that long to take this one and then rested: it spends at most kTerminalShare of its time on the
// picture, but rests no more than kLongestRest at a time, so a slow link
// still shows a new picture soon after it has taken the last. The terminal
// then never holds more than the one frame it is working on: the picture is
// never more than about a frame behind, and a faster program only means
// more frames dropped before they are written.
//
// A frame written without any wait says the terminal may now be faster
// than thought: the rate is raised a little each time, until a wait
// measures it again. A slower rate measured is believed at once.
#ifndef VGA_HOST_TERMINAL_TERMINAL_PACE_H
#define VGA_HOST_TERMINAL_TERMINAL_PACE_H

#include <cstddef>

namespace vga {

constexpr double kTerminalShare = 0.2;
constexpr double kLongestRest = 0.5;   // seconds

class TerminalPace {
public:
    // A frame of `bytes` written from `start` to `end` (seconds, any
    // fixed origin); the last `waited_bytes` of them went out only as the
    // terminal made room, over the last `waited_s` seconds.
    void written(double start, double end, size_t bytes, size_t waited_bytes, double waited_s);

    // When the next frame may begin (seconds, the same origin).
    double next_frame_at() const { return next_; }
    // The terminal's rate as measured, in bytes a second; 0 before any wait.
    double rate() const { return rate_; }

private:
    double rate_ = 0;
    double next_ = 0;
};

}  // namespace vga

#endif
