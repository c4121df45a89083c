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
    // This runs at every wake: the two ranks wanted are found in place of a
    // sort of all the samples.
    std::array<uint32_t, kSamples> ranked;
    const size_t n = std::min(count_, kSamples);
    std::copy(late_.begin(), late_.begin() + (ptrdiff_t)n, ranked.begin());
    const auto first = ranked.begin(), end = ranked.begin() + (ptrdiff_t)n;
    // The (k + 1)-th latest of the remembered wakes. Asked for in rising k:
    // each search leaves the later ranks after the place it found, and the
    // next searches only those.
    size_t ranked_to = 0;
    const auto latest_but = [&](size_t k) {
        k = std::min(k, n - 1);
        std::nth_element(first + (ptrdiff_t)ranked_to, first + (ptrdiff_t)k, end, std::greater<uint32_t>());
        ranked_to = k;
        return (uint64_t)ranked[k];
    };
    const uint64_t nearly_all = margin_covering(latest_but(kOutliers));
    if (nearly_all <= kMaxMargin) return nearly_all;
    return std::min(kMaxMargin, margin_covering(latest_but(kTimerOutliers)));
}

}  // namespace vga
