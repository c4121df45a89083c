#include "host/window/sdl_video.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>

namespace vga {

std::string program_name() {
    const char *name = program_invocation_short_name;
    return name && *name ? name : "vga";
}

bool bring_up_video(const HostEnvironment &host, std::string &error, std::string &where) {
    // The adapter handles SIGINT and SIGTERM itself (a break).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A window, not a game: leave the desktop's compositor alone.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHintWithPriority(SDL_HINT_RENDER_VSYNC, "0", SDL_HINT_OVERRIDE);
    auto attempt = [&](const char *driver, const std::string &server) {
        if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            where = server;
            return true;
        }
        if (!error.empty()) error += "; ";
        error += "the display server does not answer (" + server + "): " + SDL_GetError();
        return false;
    };
    if (!host.sdl_videodriver.empty()) return attempt(nullptr, "SDL_VIDEODRIVER=" + host.sdl_videodriver);
    if (!host.x_display.empty() && attempt("x11", "DISPLAY=" + host.x_display)) return true;
    if (!host.wayland_display.empty() && attempt("wayland", "WAYLAND_DISPLAY=" + host.wayland_display)) return true;
    // (The window's opener asks only when one of them is set.)
    if (error.empty()) error = "no display server to open a window on";
    return false;
}

}  // namespace vga
