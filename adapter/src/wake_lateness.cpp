#include "wake_lateness.h"

#include <algorithm>
#include <functional>

namespace vga {

void WakeLateness::record(uint64_t asked, uint64_t woke) {
    // A sleep cut short (by a signal) is no lateness at all.
    const uint64_t late = woke > asked ? std::min<uint64_t>(woke - asked, UINT32_MAX) : 0;
    late_[count_ % kSamples] = (uint32_t)late;
    count_++;
    margin_ = margin_from_samples();
}

namespace {

// The margin for which a wake `late` late lands kInPulse - kGuard into the
// pulse.
uint64_t margin_covering(uint64_t late) {
    return (late > WakeLateness::kInPulse ? late - WakeLateness::kInPulse : 0) + WakeLateness::kGuard;
}

}  // namespace

uint64_t WakeLateness::margin_from_samples() const {
    if (count_ < kSettled) return kFirstMargin;
    std::array<uint32_t, kSamples> sorted;
    const size_t n = std::min(count_, kSamples);
    std::copy(late_.begin(), late_.begin() + (ptrdiff_t)n, sorted.begin());
    std::sort(sorted.begin(), sorted.begin() + (ptrdiff_t)n, std::greater<uint32_t>());
    // The (k + 1)-th latest of the remembered wakes.
    const auto latest_but = [&](size_t k) { return (uint64_t)sorted[std::min(k, n - 1)]; };
    const uint64_t nearly_all = margin_covering(latest_but(kOutliers));
    if (nearly_all <= kMaxMargin) return nearly_all;
    return std::min(kMaxMargin, margin_covering(latest_but(kTimerOutliers)));
}

}  // namespace vga
