#include "pacing/wake_margin.h"

#include <algorithm>
#include <functional>

namespace vga {

void WakeMargin::record(uint64_t asked, uint64_t woke) {
    // A sleep cut short (by a signal) is no lateness at all.
    const uint64_t late = woke > asked ? std::min<uint64_t>(woke - asked, UINT32_MAX) : 0;
    uint32_t &slot = late_[count_ % kSamples];
    // With a full ring the ranks change only where a sample at or above the
    // least one ranked comes in or goes out. Once a refresh, with the caches
    // cold after the sleep, the ranking is some 3 us: a few percent of what
    // an idle program's waits cost in all.
    const bool ranks_kept = count_ >= kSamples && late < least_ranked_ && slot < least_ranked_;
    slot = (uint32_t)late;
    count_++;
    if (!ranks_kept) margin_ = margin_from_samples();
}

namespace {

// The margin for which a wake `late` late lands kInPulse - kGuard into the
// pulse.
uint64_t margin_covering(uint64_t late) {
    return (late > WakeMargin::kInPulse ? late - WakeMargin::kInPulse : 0) + WakeMargin::kGuard;
}

}  // namespace

uint64_t WakeMargin::margin_from_samples() {
    if (count_ < kSettled) return kFirstMargin;
    // The two ranks wanted are found in place of a sort of all the samples.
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
    least_ranked_ = (uint32_t)latest_but(kOutliers);
    const uint64_t nearly_all = margin_covering(least_ranked_);
    if (nearly_all <= kMaxMargin) return nearly_all;
    least_ranked_ = (uint32_t)latest_but(kTimerOutliers);
    const uint64_t timers = margin_covering(least_ranked_);
    // Past what a busy loop may cost, no margin covers the wakes: the guard
    // alone, and the wakes held at their sleeps' ends (machine.h).
    return timers <= kMaxMargin ? timers : kGuard;
}

}  // namespace vga
