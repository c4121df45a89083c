// The run's figures while it runs: over the last second of the host's
// time, the refreshes (and so the refresh rate), the frames presented, the
// frames that were late, the retraces the program waited for, its frame
// times and the process's share of one core; with the program's newest
// frame times, for a graph. For the window's overlay (F1) a few times a
// second, and for VGA_STATS=live once a second on stderr.
//
// The machine gives its counts as they stand (from the start of the run)
// whenever it likes; every tenth of a second of host time they are kept,
// and the figures are the difference between the newest kept and the one
// kept a second before. The lines on stderr each cover the time since the
// line before, so that what they count adds up to the run's totals.
#ifndef VGA_LIVE_FIGURES_H
#define VGA_LIVE_FIGURES_H

#include <array>
#include <cstdint>
#include <string>

#include "figures/retrace_waits.h"

namespace vga {

// What the machine has counted since the run began.
struct RunningCounts {
    uint64_t refreshes = 0;
    uint64_t frames_presented = 0;
    uint64_t retraces_seen = 0;   // the retraces the program waited for
    uint64_t late = 0;            // waits that missed a retrace
    uint64_t frames_timed = 0;    // frame times measured, and their sum in dots
    uint64_t frame_dots = 0;
    // Emulated time held back for the host (dots): a span's refreshes come
    // at the refresh rate of its host time less this.
    uint64_t held_back = 0;
};

// The figures over a stretch of host time.
struct FigureSpan {
    double seconds = 0;           // host time covered
    RunningCounts counts;         // counted in it
    double longest_frame_ms = 0;
    double cpu_seconds = 0;       // the process's processor time in it

    double refresh_hz() const { return seconds > 0 ? counts.refreshes / seconds : 0; }
    double mean_frame_ms() const;
    // Of one core, in percent.
    double cpu_percent() const { return seconds > 0 ? 100.0 * cpu_seconds / seconds : 0; }
};

// What a display shows of them.
struct LiveSnapshot {
    FigureSpan last_second;
    RunningCounts totals;
    double wall_seconds = 0;      // since the run began
    bool paused = false;
    // The newest frame times, oldest first, in milliseconds.
    std::array<float, RetraceWaits::kHistory> frame_ms{};
    size_t frames = 0;
    // The DAC as it stands (the device's own table, not the palette some
    // row was scanned with).
    uint8_t dac[256][3] = {};
};

class LiveFigures {
public:
    // The host's clock starts now.
    LiveFigures();

    // The counts as they stand, at host time `wall_ns` (monotonic_ns()).
    // True when a tenth of a second has passed since the counts were last
    // kept: then snapshot() is new. `waits` gives the longest frame time
    // since then and the newest frame times.
    bool update(int64_t wall_ns, const RunningCounts &counts, RetraceWaits &waits);
    // True, with the line's text (no line end), when a second has passed
    // since the last line, at the update that just returned true.
    bool line_due(std::string &line);

    const LiveSnapshot &snapshot() const { return snapshot_; }
    void set_paused(bool paused) { snapshot_.paused = paused; }
    void set_dac(const uint8_t (*dac)[3]);

    static constexpr int64_t kKeepEveryNs = 100 * 1000 * 1000;
    static constexpr int kKeptPerSecond = 10;
    static constexpr int64_t kLineEveryNs = 1000 * 1000 * 1000;

private:
    struct Kept {
        int64_t wall_ns = 0;
        double cpu_seconds = 0;
        RunningCounts counts;
        double longest_frame_ms = 0;   // over the tenth that ends here
    };
    FigureSpan between(const Kept &from, const Kept &to) const;

    int64_t start_ns_;
    int64_t next_keep_ns_;
    int64_t next_line_ns_;   // each whole second of the run
    std::array<Kept, kKeptPerSecond + 1> kept_{};   // a ring
    size_t newest_ = 0, count_ = 1;
    Kept last_line_;
    double longest_since_line_ = 0;
    bool line_ready_ = false;
    std::string line_;
    LiveSnapshot snapshot_;
};

// The line VGA_STATS=live prints each second.
std::string live_line(double at_seconds, const FigureSpan &span, const RunningCounts &totals);

}  // namespace vga

#endif
