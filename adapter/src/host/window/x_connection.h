// The window's connection to an X display server going away mid-run (the
// server killed, the session ended).
//
// Xlib's own answer is to print a line and call exit() on whatever thread
// noticed: the window thread, which alone calls SDL (the program's thread
// wakes it through a pipe), or, at exit, another thread's last call on the
// dead display (the GL library's clean-up). From the window thread, the
// adapter's shut-down would run there while the program's thread runs on in
// the same machine, after waiting seconds for an answer from the window
// thread, the very one that is exiting; either way the process ends with a
// status the program never chose. Watching the connection replaces that (Xlib 1.7 and later): the
// loss is noted, and Xlib returns to its caller with the connection marked
// dead, so that every later call on it fails at once instead of waiting.
#ifndef VGA_HOST_WINDOW_X_CONNECTION_H
#define VGA_HOST_WINDOW_X_CONNECTION_H

namespace vga {

// Called once, on whichever thread noticed the loss, inside Xlib (its
// lock given back): it may note the loss, or never return, but never call
// Xlib or SDL.
using ConnectionLost = void (*)();

// Watches `display` (an Xlib Display*). False when this Xlib cannot be told
// to return (older than 1.7): its own answer stays.
bool watch_x_connection(void *display, ConnectionLost on_lost);

}  // namespace vga

#endif
