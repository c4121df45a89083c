// Each arrangement of reads around a wait (wait_arrangements.cpp) on the real
// clock, with every core kept busy by competitors at the program's own
// priority, takes the refreshes the virtual clock's run of it takes: no wait
// takes two refreshes because of where the program's own reads fell, and a
// wait for each line's blank keeps its lines. Every case runs three times.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

// Busy loops on every core while they live, at the niceness given.
class Competitors {
public:
    explicit Competitors(int niceness) {
        const long cores = sysconf(_SC_NPROCESSORS_ONLN);
        for (long i = 0; i < (cores > 0 ? cores : 1); i++) {
            const pid_t pid = fork();
            if (pid == 0) {
                // Gone with the test, however it ends.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() == 1) _exit(0);
                if (nice(niceness) == -1) _exit(0);
                for (volatile unsigned long n = 0;; n++) {
                }
            }
            if (pid > 0) pids_.push_back(pid);
        }
    }
    ~Competitors() {
        for (const pid_t pid : pids_) kill(pid, SIGKILL);
        for (const pid_t pid : pids_) waitpid(pid, nullptr, 0);
    }
    Competitors(const Competitors &) = delete;
    Competitors &operator=(const Competitors &) = delete;

private:
    std::vector<pid_t> pids_;
};

struct Figures {
    unsigned long long refreshes = 0;
    double colours = 0;   // a pulse, for pulse-work
    std::string err;
};

Figures run(const std::string &how, int waits, const char *clock) {
    const RunResult r = run_program(WAIT_ARRANGEMENTS_PATH,
                                    {{"VGA_DISPLAY", "none"}, {"VGA_CLOCK", clock}, {"VGA_STATS", "1"},
                                     {"VGA_RECORD", ""}, {"VGA_KEY_AFTER", ""}},
                                    60, {how, std::to_string(waits)});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    Figures out;
    out.err = r.err;
    const size_t at = r.err.find(" emulated, ");
    EXPECT_NE(at, std::string::npos) << r.err;
    if (at != std::string::npos) std::sscanf(r.err.c_str() + at, " emulated, %llu refreshes", &out.refreshes);
    const size_t colours = r.out.find(", ");
    if (colours != std::string::npos) std::sscanf(r.out.c_str() + colours, ", %lf colours a pulse", &out.colours);
    return out;
}

struct Case {
    const char *name;
    const char *how;
    int waits;
    // Refreshes the real clock may take beyond the virtual clock's: the
    // scheduler may hold the program off a whole refresh at its start,
    // before its first wait; after that what the host takes in a wait, or
    // in the work between waits across a retrace, is held back, but a
    // wait before the host is watched has nothing to measure it against.
    unsigned long long extra;
    // The competitors' niceness: a wait for every line's blank polls all
    // through the picture, and beside competitors of its own priority it
    // has a fifth of a core, held off in its work between polls as often
    // as in them.
    int niceness;
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.how; }

class WaitArrangement : public testing::TestWithParam<Case> {};

TEST_P(WaitArrangement, OnTheRealClockOfABusyHostTakesTheVirtualClocksRefreshes) {
    const Case &c = GetParam();
#ifdef VGA_TESTS_SANITIZED
    // A sanitized build takes longer for a colour change and the beam's
    // work after it than a line's blank lasts, and now and then longer than
    // a line: it loses lines of its own doing, as a slow PC did.
    if (std::string(c.how) == "line-blanks") GTEST_SKIP() << "a sanitized build is too slow for every line";
#endif
    const Figures exact = run(c.how, c.waits, "virtual");
    ASSERT_GE(exact.refreshes, (unsigned long long)c.waits) << exact.err;
    Competitors busy(c.niceness);
    for (int attempt = 0; attempt < 3; attempt++) {
        SCOPED_TRACE(attempt);
        const Figures real = run(c.how, c.waits, "real");
        EXPECT_GE(real.refreshes, exact.refreshes) << real.err;
        EXPECT_LE(real.refreshes, exact.refreshes + c.extra) << real.err;
        // Work in the pulse gets all of it: as many colours as the virtual
        // clock's bus cycles allow, or about that; a read that slept
        // through the pulse left it none. A sanitized build is held to one
        // colour a pulse only: each of its accesses takes over a
        // microsecond of the pulse's 64 (more than the virtual clock's bus
        // cycle, and more again on a host its own parallel tests load), so
        // its count measures the sanitizers, not the wait.
#ifndef VGA_TESTS_SANITIZED
        EXPECT_GE(real.colours, exact.colours / 2);
#else
        EXPECT_GE(real.colours, exact.colours > 0 ? 1.0 : 0.0) << "a read slept through the pulse (that left 0.1)";
#endif
    }
}

// A wait for each line's blank runs 400 of them a refresh, each a few
// microseconds from the last: the host holding it off in its own work
// between them (the colour changes), or inside an access, which no poll
// shows late, is told by the program's pace (a turn many times its kind's
// quickest) and held back, so it keeps every line as the other arrangements
// keep every retrace (a wait slept through as one for the retrace costs a
// refresh in every frame).
INSTANTIATE_TEST_SUITE_P(Programs, WaitArrangement,
                         testing::Values(Case{"AfterTheProgramsOwnRead", "checked", 100, 3, 0},
                                         Case{"AfterTheFirstLoopWrittenOut", "loop-first", 100, 3, 0},
                                         Case{"CheckThenWaitFrames", "check-frame", 100, 3, 0},
                                         Case{"WorkInThePulse", "pulse-work", 100, 3, 0},
                                         Case{"LineBlanks", "line-blanks", 100, 3, 10},
                                         Case{"BackToBack", "back-to-back", 100, 3, 0}),
                         [](const testing::TestParamInfo<Case> &p) { return p.param.name; });

}  // namespace
