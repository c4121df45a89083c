#include "host/break_signals.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

#include "os/signal_handler.h"

namespace vga {

namespace {

volatile sig_atomic_t g_pending = 0;
std::atomic<Display *> g_display{nullptr};

void emergency() {
    if (Display *d = g_display.load()) d->emergency_restore();
}

void on_break(int sig) {
    if (g_pending) {
        emergency();
        _exit(128 + sig);
    }
    g_pending = sig;
}

void on_crash(int sig) {
    emergency();
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

void install_signal_handlers() {
    // A signal the program's parent set to be ignored (nohup, say) stays
    // ignored.
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) install_unless_ignored(sig, on_break, 0);
    // SIGQUIT too: a terminal display keeps the signal keys, so Ctrl+\ can
    // arrive, and it would leave the terminal raw.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT})
        install_unless_ignored(sig, on_crash, SA_RESETHAND | SA_NODEFER);
}

void set_emergency_display(Display *display) { g_display.store(display); }

int pending_break() { return g_pending; }

void die_by_signal(int sig) {
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

}  // namespace vga
