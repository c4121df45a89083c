// The signals a terminal picture answers while it has the terminal: a
// resize (SIGWINCH), a suspend (SIGTSTP, Ctrl+Z) and a resume (SIGCONT).
// The handlers only note what happened and wake the painter, which owns the
// terminal's output and acts on it. Signals the program's parent set to be
// ignored stay ignored.
#ifndef VGA_HOST_TERMINAL_TERMINAL_SIGNALS_H
#define VGA_HOST_TERMINAL_TERMINAL_SIGNALS_H

#include <csignal>

namespace vga {

enum TerminalSignal : unsigned {
    kResized = 1,
    kSuspendAsked = 2,
    kContinued = 4,
};

// From now on the signals are noted, and a byte is written to `wake_fd`
// (non-blocking) at each.
void catch_terminal_signals(int wake_fd);
// The handlers there were before.
void release_terminal_signals();
// What was noted since the last call (TerminalSignal bits).
unsigned take_terminal_signals();

// Stops the process as SIGTSTP's own action would, and returns when it is
// continued (at once when the process may not stop: an orphaned job).
void stop_as_sigtstp_would();

// The signals whose handlers should run on the program's thread and not on
// a helper thread: blocked there.
sigset_t program_thread_signals();

}  // namespace vga

#endif
