// When a wait reads the thread's run-queue delay as the kernel counts it
// (held_back_time.h). The figure is read at a run of polls' first read, so
// that a poll the host makes late can be measured against it; the look is a
// read of a small kernel file, and on a host whose caches a sleep of most of
// a frame leaves cold it costs some 15 us, a tenth of what an idle program
// waiting for every retrace costs in all. It is of use only in a wait whose
// poll the scheduler made late past a change, and a host that does that
// takes time from the thread all the while, not once.
//
//   - While the host has lately taken time from the thread (a retrace
//     pulse's length in all, 63.6 us, within 16 waits), and for 128 waits
//     and 128 refreshes of emulated time (about two seconds) after, every
//     wait reads the figure; so does the start of a run, until the host has
//     shown itself quiet. Both, as a wait is a run of polls: a wait for the
//     retrace once a refresh, or a wait for each line's blank, 400 of them.
//   - On a quiet host one wait in 16 reads it, to see when that changes.
//   - A poll made late in a wait that did not read the figure is not held
//     back by it (there is nothing to measure it against), and every wait
//     reads it again from then on, that wait's later sleeps too.
#ifndef VGA_RUN_QUEUE_WATCH_H
#define VGA_RUN_QUEUE_WATCH_H

#include <cstdint>

#include "device/timing.h"

namespace vga {

class RunQueueWatch {
public:
    // A wait begins: true when it is to read the figure.
    // `t` is the emulated time.
    bool look_at_wait(uint64_t t);
    // Within a wait that did not: true when it is to read it now.
    bool look_within_wait(uint64_t t) const { return watching(t); }
    // The figure (nanoseconds) as read at `t`.
    void looked(int64_t figure, uint64_t t);
    // A wake or a poll came too late in a wait that did not read the figure.
    void retrace_lost(uint64_t t) { watch_from(t); }

    static constexpr uint64_t kQuietEvery = 16;
    static constexpr uint64_t kWatchWaits = 128;
    static constexpr uint64_t kWatchDots = kWatchWaits * kDotsPerFrame;
    // The host's taking that counts: a retrace pulse, in nanoseconds.
    static constexpr int64_t kTakingNs = (int64_t)ns_from_dots(kRetraceEnd - kRetraceStart);

private:
    bool watching(uint64_t t) const { return watch_left_ > 0 || t < watch_until_; }
    void watch_from(uint64_t t) {
        watch_left_ = kWatchWaits;
        watch_until_ = t + kWatchDots;
    }

    uint64_t waits_ = 0;              // waits begun
    uint64_t watch_left_ = kWatchWaits;
    uint64_t watch_until_ = kWatchDots;
    uint64_t last_look_wait_ = 0;     // the wait of the latest look
    // The figure at the start of the span measured (-1 before the run's
    // first look), and its wait.
    int64_t from_figure_ = -1;
    uint64_t from_wait_ = 0;
};

}  // namespace vga

#endif
