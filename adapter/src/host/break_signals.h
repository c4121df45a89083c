// Breaks, crashes and the other signals that end a process.
//
// SIGINT, SIGTERM and SIGHUP are breaks. While the adapter holds the host
// (mode 0x13: a picture shown, a terminal taken) the handler only notes the
// signal, and the adapter acts on it at the program's next access (as DOS
// acts on Ctrl+Break at its next console call), with a whole shut-down; a
// second break before that ends the process at once. In text mode there is
// nothing to wait for: a break ends the process at once.
//
// The other signals whose default is to end the process (SIGPIPE, SIGUSR1,
// SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF) and the crash
// signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, and SIGQUIT, which a
// terminal display's Ctrl+\ sends) end it at once.
//
// Whatever ends the process at once first puts the host back and completes
// the recording with the frames written whole, from the handler. Then the
// process ends by the signal itself, as its default action does.
//
// A signal the program was started with ignored (nohup) stays ignored, and
// one the program caught itself before its first call of the adapter stays
// the program's (crash signals excepted: the host is put back whatever
// crashed).
#ifndef VGA_HOST_BREAK_SIGNALS_H
#define VGA_HOST_BREAK_SIGNALS_H

#include <csignal>

#include "contracts/display.h"
#include "contracts/recorder.h"

namespace vga {

void install_signal_handlers();
// What a signal that ends the process puts back and completes (null for
// nothing). Cleared before the display or recorder goes away.
void set_emergency_display(Display *display);
void set_emergency_recorder(Recorder *recorder);
// True while the adapter holds the host (mode 0x13): breaks wait for the
// next access.
void set_host_held(bool held);
// The break signal waiting to be acted on, or 0.
int pending_break();
// Ends the process as the signal's default action does. Async-signal-safe.
[[noreturn]] void die_by_signal(int sig) noexcept;

// The signals above that a helper thread should leave to the program's
// thread (blocked there): those sent to the process as a whole.
sigset_t process_signals_for_the_program_thread();

}  // namespace vga

#endif
