#include "host/window/sdl_video.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>

namespace vga {

std::string program_name() {
    const char *name = program_invocation_short_name;
    return name && *name ? name : "vga";
}

bool bring_up_video(std::string &error, std::string &where) {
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
    const char *asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return attempt(nullptr, std::string("SDL_VIDEODRIVER=") + asked);
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if (x11 && *x11 && attempt("x11", std::string("DISPLAY=") + x11)) return true;
    if (wayland && *wayland && attempt("wayland", std::string("WAYLAND_DISPLAY=") + wayland)) return true;
    if (error.empty()) error = "no display server to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)";
    return false;
}

}  // namespace vga
