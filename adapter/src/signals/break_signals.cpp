#include "signals/break_signals.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <initializer_list>
#include <vector>

#include "os/fault_filter.h"
#include "os/signal_handler.h"
#include "record/recording_file.h"

namespace vga {

namespace {

constexpr int kBreaks[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kOtherEnds[] = {SIGPIPE, SIGUSR1,   SIGUSR2, SIGALRM, SIGXCPU,  SIGXFSZ,
                              SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
// SIGQUIT too: a terminal display keeps the signal keys, so Ctrl+\ can
// arrive, and it would leave the terminal raw.
constexpr int kCrashes[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGQUIT};

constexpr bool none_is_the_interrupt_signal() {
    for (int sig : kBreaks)
        if (sig == kInterruptSignal) return false;
    for (int sig : kOtherEnds)
        if (sig == kInterruptSignal) return false;
    for (int sig : kCrashes)
        if (sig == kInterruptSignal) return false;
    return true;
}
static_assert(none_is_the_interrupt_signal(), "the interrupt signal is left to the interrupts");

// The real-time signals, whose numbers are known only when the program runs.
std::vector<int> real_time_signals() {
    std::vector<int> rt;
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
        if (sig != kInterruptSignal) rt.push_back(sig);
    return rt;
}

volatile sig_atomic_t g_pending = 0;
std::atomic<bool> g_host_held{false};
std::atomic<bool> g_program_takes{false};
std::atomic<Display *> g_display{nullptr};
// The thread putting the host back (0: none yet), and whether a handler
// has gone past the point where it reads the display.
std::atomic<int> g_putting_back{0};
std::atomic<int> g_in_haste{0};

int this_thread_id() noexcept { return (int)gettid(); }

void nap_ms(long ms) noexcept {
    const timespec t{0, ms * 1000 * 1000};
    nanosleep(&t, nullptr);
}

// The host as it was and every recording complete. Only async-signal-safe
// calls: a handler runs it. Once per process: a signal on another thread
// meanwhile waits for the first to end the process, and a crash in the
// middle of it (on this thread) ends the process as it stands.
void put_back_in_haste() noexcept {
    const int me = this_thread_id();
    int first = 0;
    if (!g_putting_back.compare_exchange_strong(first, me)) {
        if (first == me) return;
        for (int waited = 0; waited < 2000; waited++) nap_ms(1);
        return;
    }
    g_in_haste.fetch_add(1);
    if (Display *d = g_display.load()) d->emergency_restore();
    complete_recordings_in_haste();
}

void on_break(int sig) {
    const bool noted = g_host_held.load() || (sig == SIGINT && g_program_takes.load());
    if (g_pending || !noted) {
        put_back_in_haste();
        die_by_signal(sig);
    }
    g_pending = sig;
}

void on_other_end(int sig) {
    put_back_in_haste();
    die_by_signal(sig);
}

// A fault the DOS route carries out (an access to page 0) is no crash: the
// program goes on.
void on_crash(int sig, siginfo_t *info, void *context) {
    if (filter_fault(sig, info, context)) return;
    put_back_in_haste();
    signal(sig, SIG_DFL);
    raise(sig);
}

// Not reset on entry: a fault the DOS route carries out leaves the handler
// in place for the next one; a crash resets it itself.
void install_crash_handler(int sig, const sigset_t &mask) {
    struct sigaction was;
    if (sigaction(sig, nullptr, &was) != 0 || was.sa_handler == SIG_IGN) return;
    struct sigaction sa = {};
    sa.sa_sigaction = on_crash;
    sa.sa_mask = mask;
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigaction(sig, &sa, nullptr);
}

// Blocked while any handler runs: a handler is never cut into on its own
// thread by another that ends the process.
sigset_t asynchronous_ends() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kBreaks) sigaddset(&set, sig);
    for (int sig : kOtherEnds) sigaddset(&set, sig);
    for (int sig : real_time_signals()) sigaddset(&set, sig);
    sigaddset(&set, SIGQUIT);
    return set;
}

}  // namespace

void install_signal_handlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    const sigset_t mask = asynchronous_ends();
    // Ignored by the program's parent (nohup), or caught by the program
    // itself before its first call of the adapter: the program's business.
    for (int sig : kBreaks) install_unless_ignored_or_caught(sig, on_break, 0, &mask);
    for (int sig : kOtherEnds) install_unless_ignored_or_caught(sig, on_other_end, 0, &mask);
    for (int sig : real_time_signals()) install_unless_ignored_or_caught(sig, on_other_end, 0, &mask);
    // A crash handler of the program's own (a sanitizer's, say) is replaced:
    // the host must be put back whatever crashed.
    for (int sig : kCrashes) install_crash_handler(sig, mask);
}

void set_emergency_display(Display *display) {
    g_display.store(display);
    if (display) return;
    // A handler on another thread may be using the one going: it ends the
    // process when done, so the display is never destroyed under it.
    while (g_in_haste.load() > 0) nap_ms(1);
}

void set_host_held(bool held) { g_host_held.store(held); }

int pending_break() { return g_pending; }

void set_program_takes_breaks(bool takes) { g_program_takes.store(takes); }
bool program_takes_breaks() { return g_program_takes.load(); }
void break_taken() { g_pending = 0; }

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

sigset_t process_ending_signals() {
    sigset_t set = asynchronous_ends();
    for (int sig : kCrashes) sigaddset(&set, sig);
    return set;
}

sigset_t process_signals_for_the_program_thread() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kBreaks) sigaddset(&set, sig);
    for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGQUIT, SIGIO, SIGPWR, SIGSTKFLT})
        sigaddset(&set, sig);
    for (int sig : real_time_signals()) sigaddset(&set, sig);
    return set;
}

}  // namespace vga
