// The run's figures (VGA_STATS=1): one line on stderr at the end, with the
// wall and emulated time, the refreshes, the retrace starts the program saw,
// the frames presented, the retraces it saw only after their pulse had
// ended, the emulated time held back for time the host took from the
// program (when there was any), the frames the recordings dropped (when
// there was a recording), the processor time used since the adapter
// started
// (with its share of one core, over a second or more); and when the program
// asked the BIOS or DOS for something not served, a second line that names
// each such request.
#ifndef VGA_RUN_FIGURES_H
#define VGA_RUN_FIGURES_H

#include <cstdint>
#include <string>

namespace vga {

// What the machine counted.
struct RunCounts {
    uint64_t emulated = 0;          // dots
    uint64_t refreshes = 0;
    uint64_t retraces_seen = 0;
    uint64_t frames_presented = 0;
    std::string unserved;           // the requests not served, named; "" for none
    uint64_t retraces_seen_late = 0;
    uint64_t held_back = 0;         // dots of emulated time held back for the host
    bool recorded = false;          // a recording was made
    uint64_t frames_dropped = 0;    // frames a recording dropped, its encoder behind
};

class RunFigures {
public:
    // The wall clock starts now.
    RunFigures();

    // The line, without its line end.
    std::string line(const RunCounts &counts) const;
    // The line on stderr.
    void print(const RunCounts &counts) const;

private:
    int64_t wall_start_ns_;
    double cpu_start_s_;
};

// The shortest wall time over which the line gives the CPU time's share.
constexpr double kShareAfterWallSeconds = 1.0;

}  // namespace vga

#endif
