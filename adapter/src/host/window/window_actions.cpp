#include "host/window/window_actions.h"

#include <cstdio>

#include "host/window/screenshot_png.h"
#include "host/window/sdl_video.h"
#include "host/window/x_window_manager.h"

namespace vga {

void toggle_full_screen(WindowState &s) {
    FullScreen &f = s.full;
    if (!f.on) {
        SDL_GetWindowPosition(s.window, &f.windowed.x, &f.windowed.y);
        SDL_GetWindowSize(s.window, &f.windowed.w, &f.windowed.h);
        f.by_hand = s.x_display && !x_window_manager_running(s.x_display);
        if (f.by_hand) {
            SDL_Rect screen{0, 0, 0, 0};
            SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(s.window), &screen);
            SDL_SetWindowBordered(s.window, SDL_FALSE);
            SDL_SetWindowPosition(s.window, screen.x, screen.y);
            SDL_SetWindowSize(s.window, screen.w, screen.h);
            SDL_RaiseWindow(s.window);
        } else {
            SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    } else if (f.by_hand) {
        SDL_SetWindowSize(s.window, f.windowed.w, f.windowed.h);
        SDL_SetWindowPosition(s.window, f.windowed.x, f.windowed.y);
        SDL_SetWindowBordered(s.window, SDL_TRUE);
    } else {
        SDL_SetWindowFullscreen(s.window, 0);
        SDL_SetWindowSize(s.window, f.windowed.w, f.windowed.h);
    }
    f.on = !f.on;
    SDL_ShowCursor(f.on ? SDL_DISABLE : SDL_ENABLE);   // no pointer over a full-screen picture
    if (s.presenter) s.presenter->invalidate();
    s.dirty = true;
}

void toggle_overlay(WindowState &s) {
    s.overlay_on = !s.overlay_on;
    s.overlay_stale = true;
    if (s.presenter) s.presenter->invalidate();   // what the overlay covered is drawn again
    s.dirty = true;
}

void save_screenshot_of(const WindowState &s) {
    if (!s.frame) return;
    std::string error;
    const std::string path = save_screenshot(s.frame->picture(), program_name(), s.screenshot_fallback_dir, error);
    if (path.empty()) std::fprintf(stderr, "vga: screenshot not saved: %s\n", error.c_str());
    else std::fprintf(stderr, "vga: screenshot saved to %s\n", path.c_str());
}

}  // namespace vga
