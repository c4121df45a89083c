#include "os/signal_handler.h"

namespace vga {

bool install_unless_ignored(int sig, void (*handler)(int), int flags, struct sigaction *before,
                            const sigset_t *mask) noexcept {
    struct sigaction was;
    if (sigaction(sig, nullptr, &was) != 0 || was.sa_handler == SIG_IGN) return false;
    if (before) *before = was;
    struct sigaction sa = {};
    sa.sa_handler = handler;
    if (mask) sa.sa_mask = *mask;
    else sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    return sigaction(sig, &sa, nullptr) == 0;
}

bool install_unless_ignored_or_caught(int sig, void (*handler)(int), int flags, const sigset_t *mask) noexcept {
    struct sigaction was;
    if (sigaction(sig, nullptr, &was) != 0) return false;
    if ((was.sa_flags & SA_SIGINFO) || was.sa_handler != SIG_DFL) return false;
    return install_unless_ignored(sig, handler, flags, nullptr, mask);
}

}  // namespace vga
