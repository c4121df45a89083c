// The console's own keyboard: standard input, when it is a terminal. A
// display that has no keyboard of its own at the moment (none, or a window
// while the adapter is in text mode) lets what is typed there count as a key
// press. It only looks: the input stays for whoever reads it next.
#ifndef VGA_HOST_CONSOLE_INPUT_H
#define VGA_HOST_CONSOLE_INPUT_H

namespace vga {

// True when standard input is a terminal with input waiting to be read.
bool console_input_waiting();

}  // namespace vga

#endif
