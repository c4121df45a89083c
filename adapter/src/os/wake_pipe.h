// Wakes a thread that sleeps in poll(): a pipe whose read end the thread
// polls among its other descriptors, and whose write end anyone (another
// thread, a signal handler) writes a byte to. Both ends are non-blocking,
// so waking never waits: a full pipe is a thread already woken.
#ifndef VGA_OS_WAKE_PIPE_H
#define VGA_OS_WAKE_PIPE_H

#include <string>

#include "os/unique_fd.h"

namespace vga {

class WakePipe {
public:
    // Makes the pipe; ok() tells whether that worked, and error() why not.
    WakePipe();

    bool ok() const { return read_end_ && write_end_; }
    const std::string &error() const { return error_; }

    // The end to poll for POLLIN.
    int read_fd() const { return read_end_.get(); }
    // The end to write to; async-signal-safe writers may use it directly.
    int write_fd() const { return write_end_.get(); }

    // Any thread or a signal handler: the sleeper wakes. Keeps errno.
    void wake() const noexcept;
    // The sleeper, once awake: empties the pipe so the next poll sleeps.
    void drain() const noexcept;

private:
    UniqueFd read_end_, write_end_;
    std::string error_;
};

}  // namespace vga

#endif
