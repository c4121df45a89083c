// Software interrupts (int86, int86x, intr, __dpmi_int, geninterrupt) on a
// vector the program has hooked go to the program's handler, as the INT
// instruction went through the vector table: the caller's registers are
// the handler's pseudo-registers (_AX .. _FLAGS, the one register file of
// the program's), and what the handler leaves there comes back to the
// caller. The BIOS's and DOS's services stand at their vectors as handlers
// too, so a handler that chains to the one getvect gave it (the BIOS's)
// has the request served as before.
#ifndef VGA_DOS_SOFTWARE_INTERRUPTS_H
#define VGA_DOS_SOFTWARE_INTERRUPTS_H

#include <cstdint>

#include <vga/adapter.h>

namespace vga {

// INT `number` through the program's handler at it (program_handles).
void program_software_interrupt(uint8_t number, VgaIntRegs &regs);

// The adapter's services (the video BIOS, the keyboard BIOS, DOS, the
// mouse driver, ..) as the default handlers at their vectors.
void install_bios_services();

}  // namespace vga

#endif
