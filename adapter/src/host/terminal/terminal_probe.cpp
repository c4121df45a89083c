#include "host/terminal/terminal_probe.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "host/terminal/tty_mode.h"
#include "os/monotonic.h"

namespace vga {

TerminalAnswers ask_terminal(int in_fd, int out_fd, double timeout_s) {
    TerminalAnswers answers;
    if (!write_all(out_fd, kGraphicsQuestions, std::strlen(kGraphicsQuestions))) return answers;
    const double until = monotonic_ns() * 1e-9 + timeout_s;
    std::string input;
    for (;;) {
        TerminalAnswers so_far;
        std::string rest;
        read_terminal_answers(input, so_far, rest);
        if (so_far.device_attributes) break;
        const double left = until - monotonic_ns() * 1e-9;
        if (left <= 0) break;
        pollfd p{in_fd, POLLIN, 0};
        const int r = ::poll(&p, 1, std::max(1, (int)std::ceil(left * 1000)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buf[512];
        const ssize_t n = ::read(in_fd, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        input.append(buf, (size_t)n);
    }
    std::string keys;
    read_terminal_answers(input, answers, keys);
    // Where the kernel refuses (TIOCSTI is off on some systems) those keys
    // are lost: a few typed in the milliseconds an answer takes.
    for (char c : keys)
        if (ioctl(in_fd, TIOCSTI, &c) != 0) break;
    return answers;
}

}  // namespace vga
