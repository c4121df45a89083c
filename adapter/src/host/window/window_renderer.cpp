#include "host/window/window_renderer.h"

#include "host/window/window_geometry.h"

namespace vga {

std::unique_ptr<WindowRenderer> WindowRenderer::create(SDL_Window *window, std::string &error) {
    // No PRESENTVSYNC: a present that waited for the host's refresh would
    // hold the program's time back.
    SDL_Renderer *r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(window, -1, 0);
    if (!r) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RenderSetVSync(r, 0);
    std::unique_ptr<WindowRenderer> wr(new WindowRenderer(r));
    if (!wr->recreate_textures()) {
        error = std::string("cannot make the picture's texture: ") + SDL_GetError();
        return nullptr;
    }
    return wr;
}

WindowRenderer::WindowRenderer(SDL_Renderer *renderer) : renderer_(renderer) {
    SDL_GetRendererInfo(renderer_, &info_);
}

WindowRenderer::~WindowRenderer() {
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    if (picture_) SDL_DestroyTexture(picture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

bool WindowRenderer::recreate_textures() {
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    if (picture_) SDL_DestroyTexture(picture_);
    prescaled_ = nullptr;
    prescale_kx_ = prescale_ky_ = 0;
    have_picture_ = false;
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (!picture_) return false;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    return true;
}

void WindowRenderer::upload(const Picture &p) {
    palette_to_rgb32(p.dac, palette_);
    border_ = palette_[p.border];
    void *texels;
    int pitch;
    if (SDL_LockTexture(picture_, nullptr, &texels, &pitch) != 0) return;
    pixels_to_rgb32(p.pixels, palette_, texels, pitch);
    SDL_UnlockTexture(picture_);
    have_picture_ = true;
    prescaled_stale_ = true;
}

bool WindowRenderer::ensure_prescaled(int kx, int ky) {
    if (!(info_.flags & SDL_RENDERER_TARGETTEXTURE)) return false;
    if (prescaled_ && kx == prescale_kx_ && ky == prescale_ky_) return true;
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_TARGET, kWidth * kx,
                                   kHeight * ky);
    if (!prescaled_) return false;
    SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    prescale_kx_ = kx;
    prescale_ky_ = ky;
    prescaled_stale_ = true;
    return true;
}

void WindowRenderer::draw() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);   // drawable pixels: right on high-DPI screens
    const Rect place = picture_rect(Size{w, h});
    const SDL_Rect dst{place.x, place.y, place.w, place.h};
    const Size k = prescale_factors(Size{place.w, place.h}, info_.max_texture_width ? info_.max_texture_width : 4096);
    const bool sharp = have_picture_ && ensure_prescaled(k.w, k.h);
    if (sharp && prescaled_stale_) {
        SDL_SetRenderTarget(renderer_, prescaled_);
        SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
        prescaled_stale_ = false;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    const Rgb32 around = have_picture_ ? border_ : 0;
    SDL_SetRenderDrawColor(renderer_, red_of(around), green_of(around), blue_of(around), 255);
    SDL_RenderClear(renderer_);
    if (have_picture_) SDL_RenderCopy(renderer_, sharp ? prescaled_ : picture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

}  // namespace vga
