#include "host/terminal/terminal_pace.h"

#include <algorithm>

namespace vga {

namespace {
// Waits shorter than this are the kernel's own bookkeeping, not the
// terminal's rate.
constexpr double kShortestWait = 0.0005;
}  // namespace

void TerminalPace::written(double start, size_t bytes, size_t waited_bytes, double waited_s) {
    if (waited_s >= kShortestWait && waited_bytes > 0) {
        // A slower terminal is believed at once, a faster one by degrees.
        const double measured = waited_bytes / waited_s;
        rate_ = rate_ > 0 && measured > rate_ ? 0.6 * rate_ + 0.4 * measured : measured;
    } else if (rate_ > 0) {
        rate_ *= 1.25;
    }
    if (rate_ <= 0) {
        next_ = start;   // keeping up, as far as is known
        return;
    }
    const double busy = bytes / rate_;
    next_ = start + busy + std::min(busy * (1 / kTerminalShare - 1), kLongestRest);
}

}  // namespace vga
