// The program's mouse event handler (int 0x33 AX=0x0C), called as the
// driver called it: with the event in AX (the conditions), BX (the buttons),
// CX and DX (the position), SI and DI (the motion counters). A handler
// written for Turbo C reads them through the pseudo-registers _AX.._DI,
// which are the program's register file here (vga_dos/register_file.h);
// the registers the program had there are put back after the call, as the
// driver's interrupt left the interrupted code's.
#ifndef VGA_DOS_MOUSE_HANDLER_H
#define VGA_DOS_MOUSE_HANDLER_H

#include "device/mouse_driver.h"
#include "dos/interrupt_delivery.h"

namespace vga {

void call_mouse_handler(const MouseHandlerCall &call);

// The call as an interrupt for the delivery to make (interrupt_delivery.h).
InterruptCall mouse_handler_interrupt(const MouseHandlerCall &call);

}  // namespace vga

#endif
