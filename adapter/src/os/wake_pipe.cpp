#include "os/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vga {

WakePipe::WakePipe() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        error_ = std::strerror(errno);
        return;
    }
    read_end_.reset(fds[0]);
    write_end_.reset(fds[1]);
}

void WakePipe::wake() const noexcept {
    const int saved_errno = errno;
    const char b = 'w';
    (void)!::write(write_end_.get(), &b, 1);   // full: the sleeper is already woken
    errno = saved_errno;
}

void WakePipe::drain() const noexcept {
    char sink[64];
    while (::read(read_end_.get(), sink, sizeof sink) > 0) {
    }
}

}  // namespace vga
