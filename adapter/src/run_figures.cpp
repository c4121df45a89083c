/*
 * Sums up a run as one line of text from the wall time since construction, the process's processor
 * time and the caller's counts, and prints it to stderr.
 */
#include "run_figures.h"

#include <sys/resource.h>

#include <cstdio>

#include "device/timing.h"
#include "os/monotonic.h"

namespace vga {

namespace {

// Covers user and system time of all the process's threads, so the printed share can pass 100%: 3
// s of cpu over 2 s of wall gives 150.0%.
double cpu_seconds() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return (double)(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           (double)(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

}  // namespace

RunFigures::RunFigures() : wall_start_ns_(monotonic_ns()) {}

std::string RunFigures::line(const RunCounts &c) const {
    const double wall = (double)(monotonic_ns() - wall_start_ns_) / 1e9;
    const double cpu = cpu_seconds();
    char text[256];
    // Emulated time is in dots, hence the division by the dot clock; zero wall time prints 0.0%
    // rather than dividing by it.
    std::snprintf(text, sizeof text,
                  "vga: %.3f s wall, %.3f s emulated, %llu refreshes, %llu retraces seen, "
                  "%llu frames presented, %.3f s cpu (%.1f%% of one core)",
                  wall, (double)c.emulated / kDotClockHz, (unsigned long long)c.refreshes,
                  (unsigned long long)c.retraces_seen, (unsigned long long)c.frames_presented, cpu,
                  wall > 0 ? 100.0 * cpu / wall : 0.0);
    return text;
}

void RunFigures::print(const RunCounts &counts) const {
    std::fprintf(stderr, "%s\n", line(counts).c_str());
    if (!counts.unserved.empty()) std::fprintf(stderr, "vga: BIOS and DOS calls not served: %s\n", counts.unserved.c_str());
}

}  // namespace vga
