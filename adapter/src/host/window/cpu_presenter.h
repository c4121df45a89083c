// The CPU path: the picture scaled on the CPU (cpu_scaler.h) straight into
// the window's own surface (SDL_GetWindowSurface, which X11 serves from
// shared memory), and only what changed sent on: the rows the picture says
// changed, the whole surface after a resize, an expose or a new border.
// The overlay's panels go on top of the picture, and are sent on with it,
// when they are new or the picture's rows beneath them were drawn again.
#ifndef VGA_HOST_WINDOW_CPU_PRESENTER_H
#define VGA_HOST_WINDOW_CPU_PRESENTER_H

#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/window/cpu_scaler.h"
#include "host/window/presenter.h"

namespace vga {

class CpuPresenter final : public Presenter {
public:
    // The window must have no renderer. Null, with the reason, when SDL
    // gives it no surface.
    static std::unique_ptr<CpuPresenter> create(SDL_Window *window, ScaleMode mode, std::string &error);

    void upload(const Picture &picture) override;
    void draw() override;
    void set_overlay(const std::vector<OverlayPanel> *panels) override {
        overlay_ = panels;
        overlay_new_ = true;
    }
    Size drawable_size() const override;
    void invalidate() override { whole_ = true; }
    void abandon() override { window_ = nullptr; }
    std::string describe() const override;

private:
    CpuPresenter(SDL_Window *window, ScaleMode mode) : window_(window), mode_(mode) {}

    SDL_Window *window_;
    ScaleMode mode_;
    CpuScaler scaler_;
    PictureFormat format_{};                  // of the picture last uploaded
    std::vector<Rgb32> rgb_ = std::vector<Rgb32>((size_t)kMode13Pixels);   // the picture through its palette
    Rgb32 border_ = 0;
    // The border beside each row, when the picture's rows have borders
    // (or palettes) of their own.
    std::vector<Rgb32> row_borders_;
    bool has_row_borders_ = false;
    bool have_picture_ = false;
    bool whole_ = true;                      // redraw everything at the next draw
    const SDL_Surface *surface_ = nullptr;   // the window's surface last drawn into
    const void *surface_pixels_ = nullptr;
    int first_ = kMaxRows, last_ = -1;       // picture rows changed since the last draw
    std::vector<Rgb32> staging_;             // for a surface that is not XRGB8888
    const std::vector<OverlayPanel> *overlay_ = nullptr;
    std::vector<Rect> overlay_drawn_;        // where the overlay's panels were drawn last
    bool overlay_new_ = false;               // panels drawn anew since the last draw
};

}  // namespace vga

#endif
