// Everything the window's thread keeps: the SDL window, how it is drawn,
// the newest picture and what is due. Touched only on that thread.
#ifndef VGA_HOST_WINDOW_WINDOW_STATE_H
#define VGA_HOST_WINDOW_WINDOW_STATE_H

#include <SDL.h>

#include <memory>

#include "contracts/latest_frame.h"
#include "host/window/overlay.h"
#include "host/window/presenter.h"

namespace vga {

struct FullScreen {
    bool on = false;
    bool by_hand = false;           // no window manager: the window itself made as large as the screen
    SDL_Rect windowed{0, 0, 0, 0};  // where it was before, to go back to
};

struct WindowState {
    SDL_Window *window = nullptr;
    std::unique_ptr<Presenter> presenter;
    void *x_display = nullptr;           // Xlib's Display* on X11, else null
    unsigned long x_window = 0;          // the window's XID there
    std::unique_ptr<FrameCopy> frame;    // the newest picture taken
    bool shown = false;
    bool dirty = false;                  // the window needs drawing again
    FullScreen full;
    bool overlay_on = false;             // F1
    Overlay overlay;
    LiveSnapshot figures_taken;          // the newest from the mailbox
    bool overlay_stale = false;          // new figures, the pointer moved: compose it again
    bool paused = false;                 // as the title says
    int pointer_x = 0, pointer_y = 0;    // in the window's coordinates
    bool pointer_inside = false;
    uint8_t buttons = 0;                 // the mouse's, held, as the driver numbers them (pointer.h)
    bool integer_scale = false;          // VGA_SCALE=integer: where the picture is drawn
    bool pointer_hidden = false;         // SDL's cursor hidden: the program's is drawn
    int reported_width = 0, reported_height = 0;   // the picture's size at the pointer's last report
    std::string screenshot_fallback_dir;   // TMPDIR: F12's where the working directory takes none

    WindowState() = default;
    WindowState(const WindowState &) = delete;
    WindowState &operator=(const WindowState &) = delete;
    ~WindowState() {
        presenter.reset();
        if (window) SDL_DestroyWindow(window);
    }
    // The display server has gone: nothing more is asked of it; the window
    // and its presenter are left to SDL as they are.
    void abandon() {
        if (presenter) presenter->abandon();
        window = nullptr;
    }
};

}  // namespace vga

#endif
