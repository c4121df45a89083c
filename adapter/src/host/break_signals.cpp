#include "host/break_signals.h"

#include <unistd.h>

#include <atomic>
#include <initializer_list>

#include "os/signal_handler.h"

namespace vga {

namespace {

constexpr int kBreaks[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kOtherEnds[] = {SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
// SIGQUIT too: a terminal display keeps the signal keys, so Ctrl+\ can
// arrive, and it would leave the terminal raw.
constexpr int kCrashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

volatile sig_atomic_t g_pending = 0;
std::atomic<bool> g_host_held{false};
std::atomic<Display *> g_display{nullptr};
std::atomic<Recorder *> g_recorder{nullptr};

// The host as it was and the recording complete. Only async-signal-safe
// calls: a handler runs it.
void put_back_in_haste() noexcept {
    if (Display *d = g_display.load()) d->emergency_restore();
    if (Recorder *r = g_recorder.load()) r->emergency_finish();
}

void on_break(int sig) {
    if (g_pending || !g_host_held.load()) {
        put_back_in_haste();
        die_by_signal(sig);
    }
    g_pending = sig;
}

void on_other_end(int sig) {
    put_back_in_haste();
    die_by_signal(sig);
}

void on_crash(int sig) {
    put_back_in_haste();
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

void install_signal_handlers() {
    // Ignored by the program's parent (nohup), or caught by the program
    // itself before its first call of the adapter: the program's business.
    for (int sig : kBreaks) install_unless_ignored_or_caught(sig, on_break, 0);
    for (int sig : kOtherEnds) install_unless_ignored_or_caught(sig, on_other_end, 0);
    // A crash handler of the program's own (a sanitizer's, say) is replaced:
    // the host must be put back whatever crashed.
    for (int sig : kCrashes) install_unless_ignored(sig, on_crash, SA_RESETHAND | SA_NODEFER);
}

void set_emergency_display(Display *display) { g_display.store(display); }
void set_emergency_recorder(Recorder *recorder) { g_recorder.store(recorder); }
void set_host_held(bool held) { g_host_held.store(held); }

int pending_break() { return g_pending; }

void die_by_signal(int sig) noexcept {
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    raise(sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    _exit(128 + sig);
}

sigset_t process_signals_for_the_program_thread() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kBreaks) sigaddset(&set, sig);
    for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGQUIT}) sigaddset(&set, sig);
    return set;
}

}  // namespace vga
