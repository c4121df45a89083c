#include "figures/live_figures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "device/timing.h"
#include "os/monotonic.h"

namespace vga {

namespace {

double dots_to_ms(uint64_t dots) { return (double)dots * 1000.0 / kDotClockHz; }

RunningCounts minus(const RunningCounts &a, const RunningCounts &b) {
    RunningCounts d;
    d.refreshes = a.refreshes - b.refreshes;
    d.frames_presented = a.frames_presented - b.frames_presented;
    d.retraces_seen = a.retraces_seen - b.retraces_seen;
    d.late = a.late - b.late;
    d.frames_timed = a.frames_timed - b.frames_timed;
    d.frame_dots = a.frame_dots - b.frame_dots;
    d.held_back = a.held_back - b.held_back;
    return d;
}

}  // namespace

double FigureSpan::mean_frame_ms() const {
    return counts.frames_timed ? dots_to_ms(counts.frame_dots) / (double)counts.frames_timed : 0;
}

LiveFigures::LiveFigures()
    : start_ns_(monotonic_ns()), next_keep_ns_(start_ns_ + kKeepEveryNs), next_line_ns_(start_ns_ + kLineEveryNs) {
    kept_[0].wall_ns = start_ns_;
    kept_[0].cpu_seconds = process_cpu_seconds();
    last_line_ = kept_[0];
}

FigureSpan LiveFigures::between(const Kept &from, const Kept &to) const {
    FigureSpan s;
    s.seconds = (double)(to.wall_ns - from.wall_ns) / 1e9;
    s.counts = minus(to.counts, from.counts);
    s.cpu_seconds = to.cpu_seconds - from.cpu_seconds;
    return s;
}

bool LiveFigures::update(int64_t wall_ns, const RunningCounts &counts, RetraceWaits &waits) {
    if (wall_ns < next_keep_ns_) return false;
    // A program that was away longer than a tenth (a long computation) is
    // kept once, at the time it came back.
    next_keep_ns_ = wall_ns + kKeepEveryNs - (wall_ns - next_keep_ns_) % kKeepEveryNs;
    Kept k;
    k.wall_ns = wall_ns;
    k.cpu_seconds = process_cpu_seconds();
    k.counts = counts;
    k.longest_frame_ms = dots_to_ms(waits.take_longest());
    newest_ = (newest_ + 1) % kept_.size();
    kept_[newest_] = k;
    count_ = std::min(count_ + 1, kept_.size());

    const size_t oldest = (newest_ + kept_.size() - (count_ - 1)) % kept_.size();
    snapshot_.last_second = between(kept_[oldest], k);
    double longest = 0;
    for (size_t i = 1; i < count_; i++) longest = std::max(longest, kept_[(oldest + i) % kept_.size()].longest_frame_ms);
    snapshot_.last_second.longest_frame_ms = longest;
    snapshot_.totals = counts;
    snapshot_.wall_seconds = (double)(wall_ns - start_ns_) / 1e9;
    std::array<uint64_t, RetraceWaits::kHistory> dots;
    snapshot_.frames = waits.history(dots);
    for (size_t i = 0; i < snapshot_.frames; i++) snapshot_.frame_ms[i] = (float)dots_to_ms(dots[i]);

    longest_since_line_ = std::max(longest_since_line_, k.longest_frame_ms);
    if (wall_ns >= next_line_ns_) {
        next_line_ns_ += kLineEveryNs * (1 + (wall_ns - next_line_ns_) / kLineEveryNs);
        FigureSpan span = between(last_line_, k);
        span.longest_frame_ms = longest_since_line_;
        line_ = live_line(snapshot_.wall_seconds, span, counts);
        line_ready_ = true;
        last_line_ = k;
        longest_since_line_ = 0;
    }
    return true;
}

void LiveFigures::set_dac(const uint8_t (*dac)[3]) { std::memcpy(snapshot_.dac, dac, sizeof snapshot_.dac); }

bool LiveFigures::line_due(std::string &line) {
    if (!line_ready_) return false;
    line_ready_ = false;
    line = line_;
    return true;
}

std::string live_line(double at_seconds, const FigureSpan &s, const RunningCounts &totals) {
    char text[400];
    std::snprintf(text, sizeof text,
                  "vga: at %.1f s, over %.3f s: %llu refreshes (%.2f Hz), %llu frames presented, %llu late, "
                  "%llu retraces waited for, frame time %.2f ms mean %.2f ms longest, %.1f%% of one core, "
                  "%.1f ms held back; "
                  "so far %llu refreshes, %llu retraces seen, %llu frames presented",
                  at_seconds, s.seconds, (unsigned long long)s.counts.refreshes, s.refresh_hz(),
                  (unsigned long long)s.counts.frames_presented, (unsigned long long)s.counts.late,
                  (unsigned long long)s.counts.retraces_seen, s.mean_frame_ms(), s.longest_frame_ms, s.cpu_percent(),
                  dots_to_ms(s.counts.held_back),
                  (unsigned long long)totals.refreshes, (unsigned long long)totals.retraces_seen,
                  (unsigned long long)totals.frames_presented);
    return text;
}

}  // namespace vga
