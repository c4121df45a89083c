// A file operation that must fail rather than raise a signal: a write or a
// resize past the file size limit raises SIGXFSZ, a write to a pipe whose
// reader has gone raises SIGPIPE, and either ends the process by default.
// Held back around the operation, the signal it raised is taken away again
// when it failed (EFBIG, EPIPE); one that was already waiting stays.
#ifndef VGA_OS_SIGNALS_HELD_BACK_H
#define VGA_OS_SIGNALS_HELD_BACK_H

#include <csignal>

namespace vga {

class SignalsHeldBack {
public:
    SignalsHeldBack();    // SIGXFSZ and SIGPIPE blocked on this thread
    ~SignalsHeldBack();   // the mask as it was (errno kept)
    SignalsHeldBack(const SignalsHeldBack &) = delete;
    SignalsHeldBack &operator=(const SignalsHeldBack &) = delete;

    // The operation failed: the signals it raised are taken away.
    void drop_raised() noexcept;

private:
    sigset_t mask_before_, waiting_before_;
};

}  // namespace vga

#endif
