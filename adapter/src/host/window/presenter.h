// How the window's picture reaches the screen: one of two paths behind the
// same few calls, both on the window's thread.
//   - gpu_presenter: SDL's renderer on a hardware GPU does the scaling;
//   - cpu_presenter: where that renderer would itself be software (SDL's
//     software renderer, or GL on a software rasteriser), the scaling is
//     done on the CPU straight into the window's surface.
#ifndef VGA_HOST_WINDOW_PRESENTER_H
#define VGA_HOST_WINDOW_PRESENTER_H

#include <string>
#include <vector>

#include "contracts/picture.h"
#include "host/window/window_geometry.h"

union SDL_Event;

namespace vga {

struct OverlayPanel;

class Presenter {
public:
    virtual ~Presenter() = default;
    // The newest picture, to be shown at the next draw.
    virtual void upload(const Picture &picture) = 0;
    // Shows the last picture uploaded (black before the first) at the
    // window's present size.
    virtual void draw() = 0;
    // The overlay's panels (overlay.h), drawn over the picture from the
    // next draw on; null for none. They stay the caller's, unchanged until
    // the next call or draw.
    virtual void set_overlay(const std::vector<OverlayPanel> *panels) = 0;
    // The size of what is drawn into, in its own pixels (the window's on
    // the CPU path; on a high-DPI screen more than the window's on the GPU
    // path).
    virtual Size drawable_size() const = 0;
    // The window was exposed, resized or restored: the next draw is whole.
    virtual void invalidate() = 0;
    // SDL's render events (targets or the device reset).
    virtual void on_render_event(const SDL_Event &) {}
    // The display server has gone: the SDL objects are left to SDL, never
    // destroyed (that would talk to the server).
    virtual void abandon() = 0;
    // For VGA_STATS: which path, e.g. "on the CPU (sharp scaling)".
    virtual std::string describe() const = 0;
};

}  // namespace vga

#endif
