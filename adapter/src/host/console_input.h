// The console's own keyboard: standard input, when it is a terminal. A
// display that has no keyboard of its own at the moment (none, or a window
// while the adapter is in text mode) lets what is typed there count as a key
// press. Looking leaves the input for whoever reads it next; only taking a
// key (getch, the keyboard BIOS) reads it.
#ifndef VGA_HOST_CONSOLE_INPUT_H
#define VGA_HOST_CONSOLE_INPUT_H

#include <cstdint>

namespace vga {

// True when standard input is a terminal with input waiting to be read.
bool console_input_waiting();

// Reads the first key waiting there, as the keyboard BIOS code of it (see
// pc_keys.h). False, reading nothing, when none waits. A terminal in line
// mode gives its keys once a line is typed, Enter among them.
bool console_take_key(uint16_t &code);

}  // namespace vga

#endif
