#include "os/signal_handler.h"

namespace vga {

bool install_unless_ignored(int sig, void (*handler)(int), int flags, struct sigaction *before) noexcept {
    struct sigaction was;
    if (sigaction(sig, nullptr, &was) != 0 || was.sa_handler == SIG_IGN) return false;
    if (before) *before = was;
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    return sigaction(sig, &sa, nullptr) == 0;
}

}  // namespace vga
