#include "pacing/turn_pace.h"

namespace vga {

uint64_t TurnPace::judge(AccessKind kind, uint64_t t, uint64_t change, bool racing, uint64_t taken) {
    if (last_ == kNone || t < last_) return t;
    Quickest &q = quickest_[(size_t)last_kind_][(size_t)kind];
    const uint64_t turn = t - last_, quickest = q.get();
    q.took(turn);
    const bool late = racing && quickest != kNone && turn > kSlower * std::max<uint64_t>(quickest, 1) &&
                      turn > kLeastTaken && t > change && (turn <= kLongestHeld || 2 * taken >= turn);
    return late ? last_ + quickest : t;
}

}  // namespace vga
