// The GPU path: the picture drawn with SDL's renderer. The palette lookup
// into a 320x200 streaming texture; for sharp scaling the whole-number
// enlargement into a target texture (see prescale_factors) and the smooth
// pass into the picture's place; for integer scaling the texture drawn
// as it is into whole blocks. The border colour all round. The overlay's
// panels, each a small texture enlarged by its whole factor, on top. Presenting
// never waits for the host's vertical sync: the emulated refresh keeps its
// own time.
#ifndef VGA_HOST_WINDOW_GPU_PRESENTER_H
#define VGA_HOST_WINDOW_GPU_PRESENTER_H

#include <SDL.h>

#include <memory>
#include <string>

#include "contracts/latest_frame.h"
#include "contracts/palette_rgb.h"
#include "host/window/cpu_scaler.h"   // ScaleMode
#include "host/window/presenter.h"

namespace vga {

class GpuPresenter final : public Presenter {
public:
    // Null, with the reason in `error`, when the window cannot be drawn in.
    static std::unique_ptr<GpuPresenter> create(SDL_Window *window, ScaleMode mode, std::string &error);
    ~GpuPresenter() override;
    GpuPresenter(const GpuPresenter &) = delete;
    GpuPresenter &operator=(const GpuPresenter &) = delete;

    void upload(const Picture &picture) override;
    void draw() override;
    void set_overlay(const std::vector<OverlayPanel> *panels) override {
        overlay_ = panels;
        overlay_new_ = true;
    }
    Size drawable_size() const override;
    void invalidate() override {}
    void on_render_event(const SDL_Event &e) override;
    void abandon() override {
        renderer_ = nullptr;
        picture_ = prescaled_ = nullptr;
        overlay_textures_.clear();
    }
    std::string describe() const override;

    // True when SDL's renderer is itself software: SDL's own, or GL on a
    // software rasteriser (llvmpipe, softpipe, swrast).
    bool is_software() const;
    SDL_Renderer *renderer() const { return renderer_; }

private:
    GpuPresenter(SDL_Renderer *renderer, ScaleMode mode);
    bool recreate_textures();
    bool ensure_prescaled(int kx, int ky);
    void draw_overlay();
    void draw_row_borders(const SDL_Rect &picture, int w, int h);

    SDL_Renderer *renderer_;
    ScaleMode mode_;
    SDL_RendererInfo info_{};
    SDL_Texture *picture_ = nullptr;
    SDL_Texture *prescaled_ = nullptr;   // null where targets are not supported
    int prescale_kx_ = 0, prescale_ky_ = 0;
    bool prescaled_stale_ = true;
    bool have_picture_ = false;
    Rgb32 palette_[256] = {};
    Rgb32 border_ = 0;
    // The border beside each row, when the picture's rows have borders (or
    // palettes) of their own.
    std::vector<Rgb32> row_borders_;
    // The last picture, kept because a device reset loses the texture and
    // the program may not change the picture again for a long time.
    std::unique_ptr<FrameCopy> last_;
    PictureFormat format_{};             // of the picture texture
    const std::vector<OverlayPanel> *overlay_ = nullptr;
    bool overlay_new_ = false;           // the panels' textures want their pixels again
    // One texture per panel, made again when its size changes.
    struct PanelTexture {
        SDL_Texture *texture = nullptr;
        int w = 0, h = 0;
        bool filled = false;
    };
    std::vector<PanelTexture> overlay_textures_;
};

}  // namespace vga

#endif
