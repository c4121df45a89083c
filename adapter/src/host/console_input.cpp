#include "host/console_input.h"

#include <poll.h>
#include <unistd.h>

namespace vga {

bool console_input_waiting() {
    static const bool is_tty = isatty(STDIN_FILENO) == 1;
    if (!is_tty) return false;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

}  // namespace vga
