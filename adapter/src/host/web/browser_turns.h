// The page's one thread is the browser's too: it paints the canvas and
// takes keys only while the program has given it back (a wait, a sleep).
// A run that gives it back on its own (a wait for the retrace on the real
// clock) needs nothing more; one that never does (the virtual clock, a loop
// that polls the keyboard without end) gives it back here at least once per
// browser frame.
#ifndef VGA_HOST_WEB_BROWSER_TURNS_H
#define VGA_HOST_WEB_BROWSER_TURNS_H

namespace vga {

// The thread goes back to the browser if it has not for a browser frame.
void give_the_browser_a_turn_if_due() noexcept;

}  // namespace vga

#endif
