#include "host/console_input.h"

#include <poll.h>
#include <unistd.h>

#include <cstring>

#include "contracts/pc_keys.h"

namespace vga {

namespace {

bool stdin_is_tty() {
    static const bool is_tty = isatty(STDIN_FILENO) == 1;
    return is_tty;
}

bool readable(int timeout_ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return ::poll(&p, 1, timeout_ms) == 1 && (p.revents & POLLIN);
}

// Bytes read from the terminal and not yet made into keys: one read can
// bring several keys, or a key's sequence and the start of the next.
uint8_t g_pending[64];
size_t g_pending_n = 0;

void read_more() {
    const ssize_t n = ::read(STDIN_FILENO, g_pending + g_pending_n, sizeof g_pending - g_pending_n);
    if (n > 0) g_pending_n += (size_t)n;
}

}  // namespace

bool console_input_waiting() {
    if (!stdin_is_tty()) return false;
    return g_pending_n > 0 || readable(0);
}

bool console_take_key(uint16_t &code) {
    if (!stdin_is_tty()) return false;
    if (g_pending_n == 0) {
        if (!readable(0)) return false;
        read_more();
        if (g_pending_n == 0) return false;
    }
    // A lone ESC may be the start of a key's sequence whose rest is still
    // on its way: give it a moment to arrive.
    if (g_pending_n == 1 && g_pending[0] == 0x1B && readable(20)) read_more();
    const size_t used = pc_key_from_terminal(g_pending, g_pending_n, code);
    std::memmove(g_pending, g_pending + used, g_pending_n - used);
    g_pending_n -= used;
    return true;
}

}  // namespace vga
