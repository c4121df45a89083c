// A run of status polls whose loop went round late. A wait is a loop that
// polls the status port and does the same small thing between polls, as
// often as the host lets it: each time round takes about as long as the
// last. When one takes many times as long as the quickest of the run so
// far, and comes past a change of the register by more than half a line's
// blank, the loop did not slow down by itself: the host took the time
// (preempted the thread, served an interrupt, or the hypervisor ran another
// machine), and the program would have polled into the change as it came.
// The poll is then held back to the change (held_back_time.h).
//
// A loop that does work of its own between polls goes round slowly every
// time, and its quickest turn says so: it is held back only when a turn
// takes many times that. A loop whose turns vary that much by its own
// doing (work done at some turns and not others) has its long turns taken
// for the host's; the run-queue figure covers the runs too short to show a
// quickest turn (machine.h).
#ifndef VGA_POLL_RUN_H
#define VGA_POLL_RUN_H

#include <algorithm>
#include <cstdint>

#include "device/timing.h"

namespace vga {

class PollRun {
public:
    // The first poll of a run.
    void begin() { quickest_ = kNone; }

    // A poll at `t`, the one before it at `prev`, the register's first
    // change after that at `change`: where the clock is to be held (`t`
    // for not at all).
    uint64_t polled(uint64_t prev, uint64_t t, uint64_t change) {
        const uint64_t turn = t - prev;
        if (quickest_ != kNone && t >= change + kLatePoll && turn > kSlower * std::max<uint64_t>(quickest_, 1))
            return change;
        quickest_ = std::min(quickest_, turn);
        return t;
    }

    // A poll this late past a change leaves the program less than half a
    // line's blank.
    static constexpr uint64_t kLatePoll = (kHBlankEnd - kHBlankStart) / 2;
    // How many times the quickest turn a turn the host made late takes.
    static constexpr uint64_t kSlower = 16;

private:
    static constexpr uint64_t kNone = UINT64_MAX;
    uint64_t quickest_ = kNone;   // dots
};

}  // namespace vga

#endif
