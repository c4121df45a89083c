// Ctrl+Break and Ctrl+C as DOS programs met them. The BIOS's keyboard
// handler calls int 1Bh at Ctrl+Break; the handler there by default (DOS's)
// only notes it, and DOS then raises int 23h, whose default handler ends
// the program. A program that hooks 1Bh takes the break itself (it goes no
// further unless the handler chains to the old one); one that hooks 23h
// decides at 23h (returning goes on with the program; chaining to the old
// handler ends it). Here every break (Ctrl+C or Ctrl+Break in the window,
// SIGINT) is the keyboard's Ctrl+Break, raised at the program's next safe
// point as an interrupt.
#ifndef VGA_DOS_BREAK_VECTORS_H
#define VGA_DOS_BREAK_VECTORS_H

namespace vga {

// A break for the program's handlers (program_takes_breaks()).
void raise_break_interrupts();

// DOS's own handlers at 1Bh and 23h, as getvect gives them.
void install_break_handlers();

}  // namespace vga

#endif
