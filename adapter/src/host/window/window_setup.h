// The window made, hidden, with the way it is drawn: the GPU path where
// SDL's renderer is a hardware one, else the CPU path on a window made
// again without GL. On X11 the connection is watched (x_connection.h).
#ifndef VGA_HOST_WINDOW_WINDOW_SETUP_H
#define VGA_HOST_WINDOW_WINDOW_SETUP_H

#include <string>

#include "host/window/cpu_scaler.h"
#include "host/window/window_state.h"
#include "host/window/x_connection.h"

namespace vga {

// The window's title: the program's name and the host's keys, or that the
// program is halted by Pause; 40 characters past the name at most.
std::string window_title(bool paused);

// Fills s.window, s.presenter and s.x_display; false with the reason.
// `connection_fd` is the display server's socket, for the window thread to
// wait on, or -1 when it cannot be had.
bool make_window(ScaleMode mode, ConnectionLost on_lost, WindowDestroyed on_destroyed, WindowState &s, int &connection_fd,
                 std::string &error);

}  // namespace vga

#endif
