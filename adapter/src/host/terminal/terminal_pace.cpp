#include "host/terminal/terminal_pace.h"

#include <algorithm>

namespace vga {

namespace {
// Less than this is no measure of the terminal's rate: the kernel's own
// bookkeeping, or a terminal that reads in large bites.
constexpr double kShortestWait = 0.001;   // seconds
constexpr size_t kFewestBytes = 16384;
}  // namespace

void TerminalPace::written(double start, double end, size_t bytes, size_t waited_bytes, double waited_s) {
    if (waited_s >= kShortestWait && waited_bytes >= kFewestBytes) {
        // A slower terminal is believed at once, a faster one by degrees.
        const double measured = waited_bytes / waited_s;
        rate_ = rate_ > 0 && measured > rate_ ? 0.6 * rate_ + 0.4 * measured : measured;
    } else if (waited_s < kShortestWait && rate_ > 0) {
        rate_ *= 1.25;   // kept up: perhaps faster now
    }
    if (rate_ <= 0) {
        next_ = end;   // keeping up, as far as is known
        return;
    }
    const double busy = std::max(bytes / rate_, end - start);
    next_ = start + busy + std::min(busy * (1 / kTerminalShare - 1), kLongestRest);
}

}  // namespace vga
