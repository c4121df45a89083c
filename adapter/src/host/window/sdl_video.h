// SDL's video brought up on a display server, on the window's thread.
#ifndef VGA_HOST_WINDOW_SDL_VIDEO_H
#define VGA_HOST_WINDOW_SDL_VIDEO_H

#include <string>

#include "contracts/settings.h"

namespace vga {

// X11 or Wayland (SDL_VIDEODRIVER, when set, has the last word); only a
// display server counts: left to itself SDL would settle for its offscreen
// driver, or take over a bare console. False with the reason; `where`
// names the server that answered ("DISPLAY=:0"), for messages.
bool bring_up_video(const HostEnvironment &host, std::string &error, std::string &where);

// The program's short name, for the window's title and screenshots.
std::string program_name();

}  // namespace vga

#endif
