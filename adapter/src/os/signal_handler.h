// Installing a signal handler the way the adapter always does: a signal the
// program's parent set to be ignored (nohup, say) stays ignored, so the
// handler is installed only when the signal is not. Some signals also stay
// with a handler the program installed (install_unless_ignored_or_caught).
#ifndef VGA_OS_SIGNAL_HANDLER_H
#define VGA_OS_SIGNAL_HANDLER_H

#include <csignal>

namespace vga {

// Installs `handler` for `sig` with `flags` (SA_RESTART, SA_RESETHAND, ...)
// and `mask` blocked while it runs (none when null), unless the signal is
// ignored now. When `before` is given it receives the disposition there
// was, for putting back later. True when the handler was installed.
bool install_unless_ignored(int sig, void (*handler)(int), int flags, struct sigaction *before = nullptr,
                            const sigset_t *mask = nullptr) noexcept;

// The same, and a handler the program installed itself stays too: the
// handler is installed only over the default action.
bool install_unless_ignored_or_caught(int sig, void (*handler)(int), int flags,
                                      const sigset_t *mask = nullptr) noexcept;

}  // namespace vga

#endif
