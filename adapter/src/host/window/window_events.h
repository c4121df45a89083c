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

// The pointer over the picture, in its pixels, with the buttons held, left
// for the program's mouse; nothing while no picture is shown (the pointer
// is reported again once one is: report_pointer_again).
void report_pointer(WindowState &s, WindowMailbox &mail);
// A picture of another size than the last report's came, or the first:
// the pointer, if it is over the window, is reported in its pixels.
void report_pointer_again(WindowState &s, WindowMailbox &mail);

}  // namespace vga

#endif
