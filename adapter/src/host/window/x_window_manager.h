// Whether a window manager runs on an X display: without one nothing acts
// on a window's request for full screen, and the window must be made as
// large as the screen by its own hand.
#ifndef VGA_HOST_WINDOW_X_WINDOW_MANAGER_H
#define VGA_HOST_WINDOW_X_WINDOW_MANAGER_H

namespace vga {

// `display` is an Xlib Display*. A window manager that follows the
// desktop conventions says so on the root window (_NET_SUPPORTING_WM_CHECK).
bool x_window_manager_running(void *display);

}  // namespace vga

#endif
