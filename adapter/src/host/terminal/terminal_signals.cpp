#include "host/terminal/terminal_signals.h"

#include "signals/break_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <initializer_list>

#include "os/signal_handler.h"

namespace vga {

namespace {

std::atomic<unsigned> g_noted{0};
std::atomic<int> g_wake_fd{-1};

struct Caught {
    int sig;
    unsigned bit;
    struct sigaction before;
    bool installed;
};
Caught g_caught[] = {
    {SIGWINCH, kResized, {}, false},
    {SIGTSTP, kSuspendAsked, {}, false},
    {SIGCONT, kContinued, {}, false},
};

void note(int sig) {
    const int saved_errno = errno;
    for (const Caught &c : g_caught)
        if (c.sig == sig) g_noted.fetch_or(c.bit);
    const int fd = g_wake_fd.load();
    if (fd >= 0) {
        const char b = 's';
        (void)!write(fd, &b, 1);
    }
    errno = saved_errno;
}

}  // namespace

void catch_terminal_signals(int wake_fd) {
    g_noted.store(0);
    g_wake_fd.store(wake_fd);
    for (Caught &c : g_caught) c.installed = install_unless_ignored(c.sig, note, SA_RESTART, &c.before);
}

void release_terminal_signals() {
    for (Caught &c : g_caught)
        if (c.installed) sigaction(c.sig, &c.before, nullptr);
    for (Caught &c : g_caught) c.installed = false;
    g_wake_fd.store(-1);
}

unsigned take_terminal_signals() { return g_noted.exchange(0); }

void stop_as_sigtstp_would() {
    struct sigaction dfl = {}, ours;
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, &ours);
    sigset_t just_tstp, before;
    sigemptyset(&just_tstp);
    sigaddset(&just_tstp, SIGTSTP);
    // Raised at this thread with the default action: the kernel stops the
    // whole process, or drops the signal for an orphaned job.
    raise(SIGTSTP);
    pthread_sigmask(SIG_UNBLOCK, &just_tstp, &before);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
}

sigset_t program_thread_signals() {
    sigset_t set = process_signals_for_the_program_thread();
    for (int sig : {SIGWINCH, SIGTSTP, SIGCONT}) sigaddset(&set, sig);
    return set;
}

}  // namespace vga
