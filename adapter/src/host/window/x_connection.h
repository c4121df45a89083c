// The window's connection to an X display server: the server going away
// (killed, the session ended), a request failing (the window destroyed by
// another client), at any moment, start-up included.
//
// Xlib's own answer to either is to print a line and call exit() on
// whatever thread noticed: the window thread, which alone calls SDL (the
// program's thread wakes it through a pipe), or, at exit, another thread's
// last call on the dead display (the GL library's clean-up). The process
// would end with a status the program never chose, the adapter's shut-down
// running on the wrong thread. Handlers of the adapter's own replace
// Xlib's, set on the window thread before SDL opens its connection:
//
// - A failed request (BadWindow, ...) is never the end of the process. One
//   that names the window being watched, as gone, says the window was
//   destroyed (another client closed it): the run goes on without it.
// - A lost connection on the watched display (Xlib 1.7 and later) is noted,
//   and Xlib returns to its caller with the connection marked dead, so
//   that every later call on it fails at once instead of waiting. A loss
//   before the window is made (SDL bringing its video up, making the
//   window, the GL driver starting) is told to `on_lost_at_start`, and the
//   window thread, inside SDL, never returns there: it is held for good.
#ifndef VGA_HOST_WINDOW_X_CONNECTION_H
#define VGA_HOST_WINDOW_X_CONNECTION_H

namespace vga {

// Called once, on whichever thread noticed, inside Xlib (its lock given
// back): it may note the loss, or never return, but never call Xlib or SDL.
using ConnectionLost = void (*)();
using WindowDestroyed = void (*)();

// Xlib's handlers replaced, before the first connection (Xlib loaded if it
// is not yet). Without Xlib here (Wayland only) it does nothing.
void prepare_x_error_handling(ConnectionLost on_lost_at_start);

// Watches `display` (an Xlib Display*) and `window` (its XID) on it.
// False when this Xlib cannot be told to return (older than 1.7): its own
// answer to a lost connection stays.
bool watch_x_connection(void *display, unsigned long window, ConnectionLost on_lost, WindowDestroyed on_destroyed);

// The failed requests Xlib reported (none is fatal), for the run's figures.
unsigned long x_errors_seen();

}  // namespace vga

#endif
