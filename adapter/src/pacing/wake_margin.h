// How late the host wakes a sleeping wait, as this run has shown it, and so
// how early a wait for the retrace must ask to be woken.
//
// The host never wakes a sleeper on time: the timer fires late, and the
// scheduler runs the thread later still. How late depends on the machine and
// on how busy it is at the moment (tens of microseconds on an idle one,
// milliseconds now and then on one loaded on every core), so the margin is
// not a constant: every sleep's lateness is kept, and the margin is made
// from the recent ones.
//
//   - It covers nearly all of them (all but the two latest of the last 128),
//     less the part of the retrace pulse a wake may still land in: a wake as
//     late as the margin allows meets the retrace 20 us into its 63.6 us
//     pulse, seen as it happens, and a wake earlier than that polls the
//     last stretch up to the edge.
//   - A wake later than the edge it woke early for is held at that edge
//     (machine.h): it loses the program no retrace and costs no poll, only
//     the time held back. A margin saves only that, and costs a busy loop
//     at every wait, so it covers the recent wakes only as far as a busy
//     loop of 30 us a refresh (0.2% of a core) allows: nearly all of them
//     where that does, else the nine in ten that the timer alone makes
//     late, and where even those are later (a virtual machine's host, a
//     loaded scheduler: tens of microseconds at every wake), only the
//     guard. Waiting longer in a busy loop would only lose the processor
//     sooner.
//
// A busier host makes the margin grow within a second; a quieter one makes it
// shrink as the late wakes age out.
#ifndef VGA_WAKE_MARGIN_H
#define VGA_WAKE_MARGIN_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "device/timing.h"

namespace vga {

class WakeMargin {
public:
    // A sleep asked to end at `asked` ended at `woke` (emulated dots).
    void record(uint64_t asked, uint64_t woke);

    // How long before an edge a wait should ask to be woken.
    uint64_t margin() const { return margin_; }

    // The wakes remembered: about two seconds of a program that waits for
    // every retrace (one wake by the margin a refresh).
    static constexpr size_t kSamples = 128;
    // Nearly all: the wakes later than the margin allows, of those.
    static constexpr size_t kOutliers = 2;
    // The timer's own lateness: the wakes later than the margin allows
    // when nearly all would cost too much.
    static constexpr size_t kTimerOutliers = kSamples / 10;
    // The part of the pulse a wake that late may land in.
    static constexpr uint64_t kInPulse = kDotClockHz / 25000;      // 40 us
    // What the margin always adds: the reads that follow a wake, and
    // lateness a little past what the recent sleeps showed.
    static constexpr uint64_t kGuard = kDotClockHz / 50000;        // 20 us
    // Until a few sleeps have been seen: the margin of a busy host.
    static constexpr size_t kSettled = 8;
    static constexpr uint64_t kFirstMargin = kDotClockHz / 3333;   // 0.3 ms
    // The most a busy loop may cost: 0.2% of the processor at one wait a
    // refresh (an idle program's whole cost is a few times that).
    static constexpr uint64_t kMaxMargin = kDotClockHz / 33333;    // 30 us

private:
    uint64_t margin_from_samples();

    std::array<uint32_t, kSamples> late_{};   // dots, a ring
    size_t count_ = 0;                        // sleeps recorded in all
    uint64_t margin_ = kFirstMargin;
    // The least of the ranked samples the margin was made from: a sample
    // below it that comes in for one below it going out leaves the margin
    // as it is.
    uint32_t least_ranked_ = 0;
};

}  // namespace vga

#endif
