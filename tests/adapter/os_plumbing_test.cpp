// The small pieces of the operating system the adapter shares: an owned
// descriptor and the wake-up pipe.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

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

}  // namespace
