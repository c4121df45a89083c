#include "host/window/window_setup.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "host/window/cpu_presenter.h"
#include "host/window/gpu_presenter.h"
#include "host/window/sdl_video.h"
#include "host/window/window_geometry.h"

namespace vga {

namespace {

SDL_Window *new_window() {
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Size size = default_window_size(Size{usable.w, usable.h});
    // Plain ASCII: for a title with other characters SDL (2.26, on X11)
    // loses the text property it makes for it, once per title set.
    SDL_Window *w = SDL_CreateWindow(window_title(false).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w) SDL_SetWindowMinimumSize(w, kFrameWidth / 2, kFrameHeight / 2);
    return w;
}

// The Wayland connection's socket, through the libwayland-client SDL
// loaded (the adapter is not linked with it).
int wayland_fd(void *display) {
    void *lib = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) return -1;
    auto get_fd = reinterpret_cast<int (*)(void *)>(dlsym(lib, "wl_display_get_fd"));
    const int fd = get_fd && display ? get_fd(display) : -1;
    dlclose(lib);
    return fd;
}

}  // namespace

// Short enough for the title bar of a window at its smallest scale: a window
// manager cuts a longer one in its middle, taking the keys with it. The
// program's name first, then the keys in a word each (Pause is its own
// name).
std::string window_title(bool paused) {
    if (paused) return program_name() + " - PAUSED: a key goes on";
    return program_name() + " - F1 figures F10 rec F11 full F12 shot";
}

bool make_window(ScaleMode mode, ConnectionLost on_lost, WindowDestroyed on_destroyed, WindowState &s, int &connection_fd,
                 std::string &error) {
    connection_fd = -1;
    s.window = new_window();
    if (!s.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    std::unique_ptr<GpuPresenter> gpu = GpuPresenter::create(s.window, mode, error);
    if (gpu && !gpu->is_software()) {
        s.presenter = std::move(gpu);
    } else {
        // A software renderer would do on the CPU, slowly, what the CPU
        // path does directly: the window is made again without GL, and on
        // X11 its surface is SDL's plain one (shared memory), not a texture.
        // SDL's Wayland driver (2.26) has no plain surface: there the
        // surface is SDL's own texture, copied to the window unscaled.
        gpu.reset();
        SDL_DestroyWindow(s.window);
        const char *driver = SDL_GetCurrentVideoDriver();
        if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        s.window = new_window();
        if (!s.window) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        error.clear();
        s.presenter = CpuPresenter::create(s.window, mode, error);
        if (!s.presenter) return false;
    }
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (SDL_GetWindowWMInfo(s.window, &wm)) {
        if (wm.subsystem == SDL_SYSWM_X11) {
            s.x_display = wm.info.x11.display;
            if (watch_x_connection(wm.info.x11.display, wm.info.x11.window, on_lost, on_destroyed))
                connection_fd = ConnectionNumber(wm.info.x11.display);
            s.x_window = wm.info.x11.window;
        } else if (wm.subsystem == SDL_SYSWM_WAYLAND) {
            connection_fd = wayland_fd(wm.info.wl.display);
        }
    }
    return true;
}

}  // namespace vga
