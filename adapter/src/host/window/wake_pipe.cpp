#include "host/window/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace vga {

WakePipe::WakePipe() {
    if (pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
}

WakePipe::~WakePipe() {
    for (int fd : fds_)
        if (fd >= 0) close(fd);
}

void WakePipe::notify() {
    const char b = 'w';
    if (fds_[1] >= 0) (void)!write(fds_[1], &b, 1);
}

void WakePipe::drain() {
    char sink[64];
    while (fds_[0] >= 0 && read(fds_[0], sink, sizeof sink) > 0) {
    }
}

}  // namespace vga
