// What the window's own keys do: F11 / Alt+Enter full screen on and off,
// F12 a screenshot of the picture.
#ifndef VGA_HOST_WINDOW_WINDOW_ACTIONS_H
#define VGA_HOST_WINDOW_WINDOW_ACTIONS_H

#include "host/window/window_state.h"

namespace vga {

// The whole picture, centred, on the whole screen, and back to the window
// at its old size and place. Through the window manager where there is one
// (or the compositor, on Wayland); on an X server without one, by moving
// and sizing the window itself.
void toggle_full_screen(WindowState &s);

// F1: the overlay of the run's figures and the palette, on and off.
void toggle_overlay(WindowState &s);

// The newest picture as an indexed PNG; says where on stderr.
void save_screenshot_of(const WindowState &s);

}  // namespace vga

#endif
