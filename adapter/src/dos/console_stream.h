// The C library's standard output of a DOS program, as DOS's console: while
// the program's screen is shown and is the console (Machine::
// console_to_screen), what it prints with printf, puts and putchar is drawn
// on the screen as DOS drew it, in order with its other output there;
// otherwise it goes to the host's standard output, byte for byte, as
// before.
//
// Installed before main (vga_map_dos_addresses) only where the console can
// be the screen (VGA_CONSOLE=screen, or standard output a terminal): stdout
// becomes a stream of ours, unbuffered as DOS's console was, so a prompt
// shows before the key it asks for. A program's stdout redirected to a file
// or a pipe is left exactly as it was.
#ifndef VGA_DOS_CONSOLE_STREAM_H
#define VGA_DOS_CONSOLE_STREAM_H

namespace vga {

void install_console_stream();

// Set by the program's machine as its screen becomes, or stops being, the
// console's.
void set_console_on_screen(bool on_screen);

}  // namespace vga

#endif
