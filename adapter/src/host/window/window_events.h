// The window's events: keys (window_keys.h) for the program or the window's
// own actions, a close request as a key press, and whatever asks for the
// window to be drawn again.
#ifndef VGA_HOST_WINDOW_WINDOW_EVENTS_H
#define VGA_HOST_WINDOW_WINDOW_EVENTS_H

#include <SDL.h>

#include "host/window/window_mailbox.h"
#include "host/window/window_state.h"

namespace vga {

void on_window_event(const SDL_Event &e, WindowState &s, WindowMailbox &mail);

}  // namespace vga

#endif
