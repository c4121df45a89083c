#include "figures/run_figures.h"

#include <cstdio>

#include "device/timing.h"
#include "os/monotonic.h"

namespace vga {

RunFigures::RunFigures() : wall_start_ns_(monotonic_ns()), cpu_start_s_(process_cpu_seconds()) {}

// The CPU time is the run's own, from the adapter's start like the wall
// time, and its share of one core is given only over a wall time long
// enough for it to mean something: over a few milliseconds (a run on the
// virtual clock, say) the clock's granularity is all it would show.
std::string RunFigures::line(const RunCounts &c) const {
    const double wall = (double)(monotonic_ns() - wall_start_ns_) / 1e9;
    const double cpu = process_cpu_seconds() - cpu_start_s_;
    char share[64] = "";
    if (wall >= kShareAfterWallSeconds) std::snprintf(share, sizeof share, " (%.1f%% of one core)", 100.0 * cpu / wall);
    char held[96] = "";
    if (c.held_back)
        std::snprintf(held, sizeof held, ", %.3f s emulated time held back for the host", (double)c.held_back / kDotClockHz);
    char dropped[64] = "";
    if (c.recorded)
        std::snprintf(dropped, sizeof dropped, ", %llu recorded frames dropped", (unsigned long long)c.frames_dropped);
    char text[384];
    std::snprintf(text, sizeof text,
                  "vga: %.3f s wall, %.3f s emulated, %llu refreshes, %llu retraces seen, "
                  "%llu frames presented, %llu retraces seen late%s%s, %.3f s cpu%s",
                  wall, (double)c.emulated / kDotClockHz, (unsigned long long)c.refreshes,
                  (unsigned long long)c.retraces_seen, (unsigned long long)c.frames_presented,
                  (unsigned long long)c.retraces_seen_late, held, dropped, cpu, share);
    return text;
}

void RunFigures::print(const RunCounts &counts) const {
    std::fprintf(stderr, "%s\n", line(counts).c_str());
    if (!counts.unserved.empty()) std::fprintf(stderr, "vga: BIOS and DOS calls not served: %s\n", counts.unserved.c_str());
}

}  // namespace vga
