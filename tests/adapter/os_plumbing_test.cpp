// The small pieces of the operating system the adapter shares: an owned
// descriptor, the wake-up pipe, and the scheduler slice of a waiting thread
// and its time on a run queue.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "os/monotonic.h"
#include "os/run_queue_delay.h"
#include "os/scheduler_slice.h"
#include "os/unique_fd.h"
#include "os/wake_pipe.h"

namespace {

using namespace vga;

bool is_open(int fd) { return fcntl(fd, F_GETFD) != -1; }

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

TEST(UniqueFd, ClosesOnceWhateverPathItTakes) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int a = fds[0], b = fds[1];
    {
        UniqueFd first(a);
        UniqueFd moved(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(moved.get(), a);
        UniqueFd other(b);
        other = std::move(moved);          // b is closed, a changes owner
        EXPECT_FALSE(is_open(b));
        EXPECT_TRUE(is_open(a));
        EXPECT_EQ(other.get(), a);
    }
    EXPECT_FALSE(is_open(a));

    ASSERT_EQ(pipe(fds), 0);
    int given_up;
    {
        UniqueFd kept(fds[0]);
        given_up = kept.release();         // to a library that closes it itself
        kept.reset(fds[1]);
    }
    EXPECT_TRUE(is_open(given_up));
    EXPECT_FALSE(is_open(fds[1]));
    close(given_up);
}

TEST(WakePipe, AWakeMakesItReadableUntilDrainedAndNeverBlocks) {
    int read_fd, write_fd;
    {
        WakePipe pipe;
        ASSERT_TRUE(pipe.ok()) << pipe.error();
        read_fd = pipe.read_fd();
        write_fd = pipe.write_fd();
        EXPECT_FALSE(readable(read_fd));
        pipe.wake();
        EXPECT_TRUE(readable(read_fd));
        pipe.drain();
        EXPECT_FALSE(readable(read_fd));
        // Far more wakes than the pipe holds: none waits, one drain empties it.
        for (int i = 0; i < 200000; i++) pipe.wake();
        EXPECT_TRUE(readable(read_fd));
        pipe.drain();
        EXPECT_FALSE(readable(read_fd));
    }
    EXPECT_FALSE(is_open(read_fd));
    EXPECT_FALSE(is_open(write_fd));
}

// Each case in a thread of its own, started with the policy given and a nice
// value one above the process's (as far as a user may go without privilege):
// what the thread's slice and its policy and nice value are after it
// asked for a short slice.
struct SliceOutcome {
    uint64_t before = 0, after = 0;
    int policy = -1, nice = 99;
    bool started = false;
};

// A nice value the test thread can take without privilege, other than the
// one it starts with where there is room: one step kinder, 19 at most (a
// suite run under `nice -n 19` is already there).
int kinder_nice() { return std::min(getpriority(PRIO_PROCESS, 0) + 1, 19); }

SliceOutcome slice_in_thread(int policy) {
    SliceOutcome o;
    const int nice = kinder_nice();
    std::thread([&] {
        const sched_param none{};
        if (sched_setscheduler(0, policy, &none) != 0 || setpriority(PRIO_PROCESS, 0, nice) != 0) return;
        o.started = true;
        o.before = scheduler_slice_ns();
        short_scheduler_slice();
        short_scheduler_slice();   // the second call asks nothing more
        o.after = scheduler_slice_ns();
        o.policy = sched_getscheduler(0);
        o.nice = getpriority(PRIO_PROCESS, 0);
    }).join();
    return o;
}

TEST(SchedulerSlice, AnOrdinaryThreadGetsAShortSliceAndKeepsItsNiceValue) {
    if (scheduler_slice_ns() == 0) GTEST_SKIP() << "this host does not report a thread's slice";
    const int nice = kinder_nice();
    const SliceOutcome o = slice_in_thread(SCHED_OTHER);
    ASSERT_TRUE(o.started);
    EXPECT_GT(o.before, kShortSliceNs);
    EXPECT_EQ(o.after, kShortSliceNs);
    EXPECT_EQ(o.policy, SCHED_OTHER);
    EXPECT_EQ(o.nice, nice);
}

TEST(SchedulerSlice, ABatchOrIdleThreadIsLeftAsTheUserStartedIt) {
    if (scheduler_slice_ns() == 0) GTEST_SKIP() << "this host does not report a thread's slice";
    for (const int policy : {SCHED_BATCH, SCHED_IDLE}) {
        const SliceOutcome o = slice_in_thread(policy);
        ASSERT_TRUE(o.started) << policy;
        EXPECT_EQ(o.after, o.before) << policy;
        EXPECT_EQ(o.policy, policy);
    }
}

// Two threads that both want one processor for a while: each spends part of
// that while on the run queue, and each thread's figure is its own.
TEST(RunQueueDelay, AThreadKeptWaitingForTheProcessorSeesItsFigureGrow) {
    if (run_queue_delay_ns() < 0) GTEST_SKIP() << "this host does not say how long a thread waited to run";
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    int64_t before[2] = {-1, -1}, after[2] = {-1, -1};
    bool pinned[2] = {false, false};
    const auto share_one_processor = [&](int i) {
        pinned[i] = sched_setaffinity(0, sizeof one, &one) == 0;
        before[i] = run_queue_delay_ns();
        const int64_t until = monotonic_ns() + 100 * 1000 * 1000;   // 0.1 s of the host's time
        while (monotonic_ns() < until) {
        }
        after[i] = run_queue_delay_ns();
    };
    std::thread a(share_one_processor, 0), b(share_one_processor, 1);
    a.join();
    b.join();
    for (int i = 0; i < 2; i++) {
        ASSERT_TRUE(pinned[i]);
        EXPECT_GE(before[i], 0);
        EXPECT_GE(after[i], before[i]);
    }
    // Both spun on one processor at once for most of 0.1 s: one of them at
    // least waited for its turn.
    EXPECT_GT(after[0] - before[0] + after[1] - before[1], 0);
}

}  // namespace
