// The console's own keyboard: standard input, when it is a terminal. A
// display that has no keyboard of its own at the moment (none, or a window
// while the adapter is in text mode) lets what is typed there count as a key
// press. Looking leaves the input for whoever reads it next; only taking a
// key (getch, the keyboard BIOS) reads it.
#ifndef VGA_HOST_CONSOLE_INPUT_H
#define VGA_HOST_CONSOLE_INPUT_H

#include <cstdint>

#include "host/sgr_mouse.h"

namespace vga {

// True when standard input is a terminal with input waiting to be read.
bool console_input_waiting();

// Reads the first key waiting there, as the keyboard BIOS code of it (see
// pc_keys.h). False, reading nothing, when none waits. A terminal in line
// mode gives its keys once a line is typed, Enter among them.
bool console_take_key(uint16_t &code);

// While the terminal sends mouse reports (the picture has it, tracking on),
// they are taken out of the input as it is read, never seen as keys; a
// look at the input then reads what is waiting into the process's own
// buffer, keys and all, so that reports are found.
void console_mouse_reports(bool on);
// Reads what waits, and takes the oldest mouse report out: false when
// there is none.
bool console_take_mouse(SgrMouse &report);

}  // namespace vga

#endif
