// SDL2, libpng and the libraries they bring (some 56 on a desktop system)
// are not linked into the adapter: a headless or terminal run would load
// them for nothing, and loading them is most of its start-up. The window's
// code is a module of its own, loaded when a window is asked for or tried
// (the display left to choose on a desktop), kept until exit. It sits in
// vgalib/ beside the adapter library, as the video module does.
//
// The adapter's side of the window (window_display.cpp) reaches the
// window's thread through WindowLink alone.
#ifndef VGA_HOST_WINDOW_WINDOW_MODULE_H
#define VGA_HOST_WINDOW_WINDOW_MODULE_H

#include <memory>
#include <string>

#include "contracts/display.h"
#include "host/window/window_thread_shared.h"

#define VGA_WINDOW_MODULE_FILE "vgalib/libvga_window.so"
#define VGA_WINDOW_ENTRY "vga_start_window_host"
#define VGA_WINDOW_EXPORT __attribute__((visibility("default")))

namespace vga {

// The window's thread as the program's thread sees it (window_host.h says
// what each does).
class WindowLink {
public:
    virtual ~WindowLink() = default;
    virtual bool open_window(std::string &error) = 0;
    virtual void set_shown(bool shown) = 0;
    virtual void hand_over(const Picture &picture) = 0;
    virtual void hand_over_figures(const LiveSnapshot &figures) = 0;
    virtual void set_paused(bool paused) = 0;
    virtual void set_pointer_hidden(bool hidden) = 0;
    virtual HostEvents take_events() = 0;
    virtual bool lost() const = 0;
};

// The module's one entry point: the window's thread started and SDL's video
// up on a display server, or null with the reason in `error`.
using WindowEntry = WindowLink *(*)(const WindowOptions *options, std::string *error);

// The adapter's side: the module loaded (once) and its entry called; null
// with the reason when the module cannot be loaded or no server answers.
std::unique_ptr<WindowLink> start_window(const WindowOptions &options, std::string &error);

}  // namespace vga

#endif
