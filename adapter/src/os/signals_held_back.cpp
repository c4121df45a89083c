#include "os/signals_held_back.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>
#include <initializer_list>

namespace vga {

namespace {

sigset_t held() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGXFSZ);
    sigaddset(&set, SIGPIPE);
    return set;
}

}  // namespace

SignalsHeldBack::SignalsHeldBack() {
    const sigset_t set = held();
    pthread_sigmask(SIG_BLOCK, &set, &mask_before_);
    sigpending(&waiting_before_);
}

SignalsHeldBack::~SignalsHeldBack() {
    const int saved_errno = errno;
    pthread_sigmask(SIG_SETMASK, &mask_before_, nullptr);
    errno = saved_errno;
}

void SignalsHeldBack::drop_raised() noexcept {
    const int saved_errno = errno;
    for (int sig : {SIGXFSZ, SIGPIPE}) {
        if (sigismember(&waiting_before_, sig)) continue;
        sigset_t waiting;
        sigpending(&waiting);
        if (!sigismember(&waiting, sig)) continue;
        sigset_t just;
        sigemptyset(&just);
        sigaddset(&just, sig);
        const timespec now{0, 0};
        sigtimedwait(&just, nullptr, &now);
    }
    errno = saved_errno;
}

}  // namespace vga
