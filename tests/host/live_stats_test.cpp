// VGA_STATS=live: a line of the last second's figures each second on
// stderr, headless, whose counts add up to what the line at exit says.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

struct LiveLine {
    double at = 0, over = 0, hz = 0, cpu = 0, held_ms = 0;
    unsigned long long refreshes = 0, presented = 0, late = 0, waited = 0;
    unsigned long long total_refreshes = 0, total_seen = 0, total_presented = 0;
};

bool parse_live(const std::string &line, LiveLine &l) {
    double mean = 0, longest = 0;
    return std::sscanf(line.c_str(),
                       "vga: at %lf s, over %lf s: %llu refreshes (%lf Hz), %llu frames presented, %llu late, "
                       "%llu retraces waited for, frame time %lf ms mean %lf ms longest, %lf%% of one core, "
                       "%lf ms held back; "
                       "so far %llu refreshes, %llu retraces seen, %llu frames presented",
                       &l.at, &l.over, &l.refreshes, &l.hz, &l.presented, &l.late, &l.waited, &mean, &longest,
                       &l.cpu, &l.held_ms, &l.total_refreshes, &l.total_seen, &l.total_presented) == 14;
}

TEST(LiveStats, OneLineASecondAddingUpToTheLineAtExit) {
    // 250 refreshes on the real clock: three and a half seconds.
    const RunResult r = run_program(TREMOLAN_PATH, {{"VGA_DISPLAY", "none"}, {"VGA_KEY_AFTER", "250"},
                                                    {"VGA_STATS", "live"}, {"VGA_CLOCK", "real"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<LiveLine> lines;
    double wall = 0;
    unsigned long long refreshes = 0, seen = 0, presented = 0;
    bool have_final = false;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);) {
        LiveLine l;
        if (line.rfind("vga: at ", 0) == 0) {
            ASSERT_TRUE(parse_live(line, l)) << line;
            ASSERT_FALSE(have_final) << "a live line after the last one: " << line;
            lines.push_back(l);
        } else if (std::sscanf(line.c_str(), "vga: %lf s wall, %*f s emulated, %llu refreshes, %llu retraces seen, %llu "
                                             "frames presented",
                               &wall, &refreshes, &seen, &presented) == 4) {
            have_final = true;
        } else {
            ADD_FAILURE() << "an unexpected line: " << line;
        }
    }
    ASSERT_TRUE(have_final) << r.err;
    // One a second, at each whole second of the run.
    const double fraction = wall - std::floor(wall);
    if (fraction > 0.05 && fraction < 0.95) {
        EXPECT_EQ(lines.size(), (size_t)std::floor(wall)) << r.err;
    }
    ASSERT_GE(lines.size(), 2u) << r.err;
    unsigned long long sum_refreshes = 0, sum_waited = 0, sum_presented = 0;
    double sum_over = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        const LiveLine &l = lines[i];
        SCOPED_TRACE(i);
        EXPECT_GE(l.at, (double)(i + 1) - 0.05);
        EXPECT_LT(l.at, (double)(i + 1) + 0.5);
        // Each line counts the time since the one before: together they
        // are the totals so far.
        sum_refreshes += l.refreshes;
        sum_waited += l.waited;
        sum_presented += l.presented;
        sum_over += l.over;
        EXPECT_EQ(l.total_refreshes, sum_refreshes);
        EXPECT_EQ(l.total_seen, sum_waited);
        EXPECT_EQ(l.total_presented, sum_presented);
        EXPECT_NEAR(sum_over, l.at, 0.05);
        EXPECT_NEAR(l.hz, l.refreshes / l.over, 0.1);   // "over" is rounded to a millisecond
        // The real clock's refreshes, per second of it: of the host's time,
        // less what was held back for the host.
        EXPECT_GE(l.held_ms, 0);
        EXPECT_LT(l.held_ms, l.over * 1000);
        EXPECT_NEAR(l.refreshes / (l.over - l.held_ms / 1000), 70.086, 5);
        EXPECT_LE(l.presented, l.refreshes);
        EXPECT_EQ(l.late, 0u);          // the demo's frames take far less than a refresh
        EXPECT_GE(l.cpu, 0);
    }
    // The line at exit goes on from the last live one, by no more than the
    // time between them brings.
    const LiveLine &last = lines.back();
    EXPECT_GE(refreshes, last.total_refreshes);
    EXPECT_GE(seen, last.total_seen);
    EXPECT_GE(presented, last.total_presented);
    EXPECT_LE(refreshes - last.total_refreshes, (wall - last.at) * 70.086 + 2);
}

}  // namespace
