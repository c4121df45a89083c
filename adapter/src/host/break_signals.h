// Breaks and crashes. SIGINT, SIGTERM and SIGHUP are breaks: the handler only
// notes the signal, and the adapter acts on it at the program's next access
// (as DOS acts on Ctrl+Break at its next console call). A second break before
// that, or a crash signal, puts the host back at once from the handler and
// ends the process. SIGQUIT (Ctrl+\) counts as a crash.
#ifndef VGA_HOST_BREAK_SIGNALS_H
#define VGA_HOST_BREAK_SIGNALS_H

#include "host/display.h"

namespace vga {

void install_signal_handlers();
// The display whose emergency_restore() a fatal signal calls (null for none).
void set_emergency_display(Display *display);
// The break signal waiting to be acted on, or 0.
int pending_break();
// Ends the process as the signal's default action does.
[[noreturn]] void die_by_signal(int sig);

}  // namespace vga

#endif
