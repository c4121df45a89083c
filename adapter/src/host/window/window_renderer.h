// Draws the picture into an SDL window: the palette lookup into a 320x200
// streaming texture, the sharp enlargement into a target texture (see
// prescale_factors), and the smooth pass into the picture's place with the
// border colour all round. Presenting never waits for the host's vertical
// sync: the emulated refresh keeps its own time.
#ifndef VGA_HOST_WINDOW_RENDERER_H
#define VGA_HOST_WINDOW_RENDERER_H

#include <SDL.h>

#include <memory>
#include <string>

#include "host/palette_rgb.h"

namespace vga {

class WindowRenderer {
public:
    // Null, with the reason in `error`, when the window cannot be drawn in.
    static std::unique_ptr<WindowRenderer> create(SDL_Window *window, std::string &error);
    ~WindowRenderer();
    WindowRenderer(const WindowRenderer &) = delete;
    WindowRenderer &operator=(const WindowRenderer &) = delete;

    // A new picture: looked up through its palette into the texture.
    void upload(const Picture &picture);
    // Shows the last picture uploaded (all black before the first) at the
    // window's present size.
    void draw();
    // The device lost its textures: make them again (the caller uploads).
    bool recreate_textures();
    // The target texture's contents were lost: enlarge again at next draw.
    void targets_lost() { prescaled_stale_ = true; }
    // The display server has gone: the SDL objects are left to SDL, never
    // destroyed (that would talk to the server).
    void abandon() { renderer_ = nullptr; picture_ = prescaled_ = nullptr; }

    const char *name() const { return info_.name; }

private:
    explicit WindowRenderer(SDL_Renderer *renderer);
    bool ensure_prescaled(int kx, int ky);

    SDL_Renderer *renderer_;
    SDL_RendererInfo info_{};
    SDL_Texture *picture_ = nullptr;
    SDL_Texture *prescaled_ = nullptr;   // null where targets are not supported
    int prescale_kx_ = 0, prescale_ky_ = 0;
    bool prescaled_stale_ = true;
    bool have_picture_ = false;
    Rgb32 palette_[256] = {};
    Rgb32 border_ = 0;
};

}  // namespace vga

#endif
