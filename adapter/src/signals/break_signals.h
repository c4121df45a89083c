// Breaks, crashes and the other signals that end a process.
//
// SIGINT, SIGTERM and SIGHUP are breaks. While the adapter holds the host
// (mode 0x13: a picture shown, a terminal taken) the handler only notes the
// signal, and the adapter acts on it at the program's next access (as DOS
// acts on Ctrl+Break at its next console call), with a whole shut-down; a
// second break before that ends the process at once. In text mode, and
// while the adapter is starting, there is nothing to wait for: a break ends
// the process at once. A program with its own Ctrl+Break or Ctrl+C handler
// decides what SIGINT does: it is noted in every mode, and the adapter
// raises the program's int 1Bh and 23h for it.
//
// Every other signal whose default is to end the process ends it at once:
// SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
// SIGIO, SIGPWR, SIGSTKFLT and the real-time signals, and the crash signals
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, and SIGQUIT,
// which a terminal display's Ctrl+\ sends), a crash inside a library (a GL
// driver whose display went away) as much as one of ours. One signal is
// left out: kInterruptSignal, kept for delivering emulated interrupts.
//
// Whatever ends the process at once first puts the host back and completes
// every recording open (the F10 one too) with what was written whole, from
// the handler, and then the process ends by the signal itself, as its
// default action does. The handlers are in place before the adapter opens
// its display or its recording, so a signal during start-up leaves nothing
// behind either.
//
// A signal the program was started with ignored (nohup) stays ignored, and
// one the program caught itself before its first call of the adapter stays
// the program's (crash signals excepted: the host is put back whatever
// crashed).
//
// What runs in a handler: the display's emergency_restore and the
// recording files' completion (record/recording_file.h), both only
// async-signal-safe calls, once per process: a second signal on another
// thread meanwhile waits for the first to end the process (at most two
// seconds, then ends it by itself). Everything else (the notes a break
// leaves, the shut-down) runs on the program's thread.
#ifndef VGA_SIGNALS_BREAK_SIGNALS_H
#define VGA_SIGNALS_BREAK_SIGNALS_H

#include <csignal>

#include "contracts/display.h"

namespace vga {

// The signal emulated interrupts are delivered by: its default action is
// to be ignored, so one that comes from outside harms nothing, and the
// handling above leaves it alone.
constexpr int kInterruptSignal = SIGURG;

void install_signal_handlers();
// What a signal that ends the process puts back (null for nothing).
// Cleared before the display goes away: clearing waits for a handler that
// may be using it.
void set_emergency_display(Display *display);
// True while the adapter holds the host (mode 0x13): breaks wait for the
// next access.
void set_host_held(bool held);
// The break signal waiting to be acted on, or 0.
int pending_break();
// The program has its own Ctrl+Break or Ctrl+C handler (int 1Bh or 23h):
// SIGINT is its, noted for the adapter to raise those interrupts at the
// program's next access, even where it would end the process at once
// (text mode); a second before that still ends it.
void set_program_takes_breaks(bool takes);
bool program_takes_breaks();
// The pending break was handed to the program's handlers.
void break_taken();
// Ends the process as the signal's default action does. Async-signal-safe.
[[noreturn]] void die_by_signal(int sig) noexcept;

// Every signal above whose default ends the process (for tests and for
// the masks below).
sigset_t process_ending_signals();
// The signals above that a helper thread should leave to the program's
// thread (blocked there): those sent to the process as a whole.
sigset_t process_signals_for_the_program_thread();

}  // namespace vga

#endif
