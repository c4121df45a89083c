// A signal the program was started with ignored (nohup, a background job of
// a script) stays ignored: the adapter takes only the breaks it is given.
#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

#include "support/gif_frames.h"
#include "support/run_program.h"

namespace {

TEST(IgnoredSignals, AHangUpIgnoredAtStartDoesNotEndTheRun) {
    struct sigaction ignore = {}, before;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &before);   // inherited by the program, as nohup does it
    const std::string gif = scratch_dir() + "/ignored.gif";
    RunningProgram p(TREMOLAN_PATH, {{"VGA_DISPLAY", "none"}, {"VGA_STATS", "1"}, {"VGA_RECORD", gif}});
    sigaction(SIGHUP, &before, nullptr);

    // The adapter started (its handlers in place), however slow the start.
    ASSERT_TRUE(wait_for_a_recorded_frame(gif, 20)) << p.err_so_far();
    kill(p.pid(), SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(p.running()) << "ended by an ignored SIGHUP";
    kill(p.pid(), SIGTERM);   // a break it was not told to ignore
    const RunResult r = p.finish(20);
    EXPECT_EQ(r.signal, SIGTERM);
    EXPECT_EQ(r.out, "");
}

}  // namespace
