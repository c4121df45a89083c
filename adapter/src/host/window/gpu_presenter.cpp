#include "host/window/gpu_presenter.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "contracts/latest_frame.h"
#include "host/window/overlay.h"
#include "host/window/window_geometry.h"

namespace vga {

std::unique_ptr<GpuPresenter> GpuPresenter::create(SDL_Window *window, ScaleMode mode, std::string &error) {
    // No PRESENTVSYNC: a present that waited for the host's refresh would
    // hold the program's time back.
    SDL_Renderer *r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(window, -1, 0);
    if (!r) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RenderSetVSync(r, 0);
    std::unique_ptr<GpuPresenter> p(new GpuPresenter(r, mode));
    if (!p->recreate_textures()) {
        error = std::string("cannot make the picture's texture: ") + SDL_GetError();
        return nullptr;
    }
    return p;
}

GpuPresenter::GpuPresenter(SDL_Renderer *renderer, ScaleMode mode) : renderer_(renderer), mode_(mode) {
    SDL_GetRendererInfo(renderer_, &info_);
}

GpuPresenter::~GpuPresenter() {
    for (PanelTexture &t : overlay_textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    if (picture_) SDL_DestroyTexture(picture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

bool GpuPresenter::is_software() const {
    if (std::strcmp(info_.name, "software") == 0) return true;
    if (std::strncmp(info_.name, "opengl", 6) != 0) return false;
    // The renderer's GL context is current on this thread.
    using GetString = const unsigned char *(*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char *name = get_string ? get_string(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name) return false;
    std::string lower(reinterpret_cast<const char *>(name));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    for (const char *soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (lower.find(soft) != std::string::npos) return true;
    return false;
}

std::string GpuPresenter::describe() const {
    return std::string("on the GPU (SDL ") + info_.name + ", " + (mode_ == ScaleMode::Integer ? "integer" : "sharp") +
           " scaling)";
}

bool GpuPresenter::recreate_textures() {
    for (PanelTexture &t : overlay_textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    overlay_textures_.clear();
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    if (picture_) SDL_DestroyTexture(picture_);
    prescaled_ = nullptr;
    prescale_kx_ = prescale_ky_ = 0;
    have_picture_ = false;
    picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, format_.width,
                                 format_.height);
    if (!picture_) return false;
    SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
    return true;
}

void GpuPresenter::on_render_event(const SDL_Event &e) {
    if (e.type == SDL_RENDER_TARGETS_RESET) prescaled_stale_ = true;
    if (e.type == SDL_RENDER_DEVICE_RESET && recreate_textures() && last_) {
        Picture whole = last_->picture();   // the new texture holds nothing yet
        whole.changes = nullptr;
        upload(whole);
    }
}

// Only the band of rows that changed goes into the texture (all of it
// after a new texture, or a new palette, which changes every row).
void GpuPresenter::upload(const Picture &p) {
    // Another mode: a texture of the new picture's size.
    if (p.format != format_) {
        format_ = p.format;
        if (!recreate_textures()) return;
    }
    if (!last_) last_ = std::make_unique<FrameCopy>();
    if (p.pixels != last_->pixels.data()) last_->assign(p);
    const int width = format_.width, height = format_.height;
    const bool whole = !have_picture_ || !p.changes;
    const int first = whole ? 0 : p.changes->first_row(), last = whole ? height - 1 : p.changes->last_row();
    palette_to_rgb32(p.dac, palette_);
    border_ = palette_[p.border];
    row_borders_.clear();
    if (!p.one_palette())
        for (int y = 0; y < height; y++) row_borders_.push_back(widened_rgb32(p.palette(y)[p.border_of(y)]));
    if (last < first) return;   // the border alone
    const SDL_Rect band{0, first, width, last - first + 1};
    void *texels;
    int pitch;
    if (SDL_LockTexture(picture_, &band, &texels, &pitch) != 0) return;
    if (p.one_palette()) {
        pixels_to_rgb32(p.row_pixels(first), palette_, texels, pitch, band.h, width);
    } else {
        // Each row through the palette it was scanned with.
        Rgb32 row_palette[256];
        const Rgb6 *widened = nullptr;
        for (int y = first; y <= last; y++) {
            if (p.palette(y) != widened) {
                widened = p.palette(y);
                palette_to_rgb32(widened, row_palette);
            }
            pixels_to_rgb32(p.row_pixels(y), row_palette, static_cast<uint8_t *>(texels) + (size_t)(y - first) * pitch,
                            pitch, 1, width);
        }
    }
    SDL_UnlockTexture(picture_);
    have_picture_ = true;
    prescaled_stale_ = true;
}

bool GpuPresenter::ensure_prescaled(int kx, int ky) {
    if (!(info_.flags & SDL_RENDERER_TARGETTEXTURE)) return false;
    if (prescaled_ && kx == prescale_kx_ && ky == prescale_ky_) return true;
    if (prescaled_) SDL_DestroyTexture(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_TARGET, format_.width * kx,
                                   format_.height * ky);
    if (!prescaled_) return false;
    SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    prescale_kx_ = kx;
    prescale_ky_ = ky;
    prescaled_stale_ = true;
    return true;
}

void GpuPresenter::draw() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);   // drawable pixels: right on high-DPI screens
    const bool integer = mode_ == ScaleMode::Integer;
    const Rect place = integer ? integer_rect(Size{w, h}, format_) : picture_rect(Size{w, h});
    const SDL_Rect dst{place.x, place.y, place.w, place.h};
    bool sharp = false;
    if (!integer && have_picture_) {
        const Size k =
            prescale_factors(Size{place.w, place.h}, info_.max_texture_width ? info_.max_texture_width : 4096, format_);
        sharp = ensure_prescaled(k.w, k.h);
    }
    if (sharp && prescaled_stale_) {
        SDL_SetRenderTarget(renderer_, prescaled_);
        SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
        prescaled_stale_ = false;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    const Rgb32 around = have_picture_ ? border_ : 0;
    SDL_SetRenderDrawColor(renderer_, red_of(around), green_of(around), blue_of(around), 255);
    SDL_RenderClear(renderer_);
    if (have_picture_ && !row_borders_.empty()) draw_row_borders(dst, w, h);
    if (have_picture_) SDL_RenderCopy(renderer_, sharp ? prescaled_ : picture_, nullptr, &dst);
    draw_overlay();
    SDL_RenderPresent(renderer_);
}

// Beside each run of rows with one border, that border; below the picture
// the last row's (above it, the first row's: the clear colour).
void GpuPresenter::draw_row_borders(const SDL_Rect &picture, int w, int h) {
    auto fill = [&](Rgb32 c, int y0, int y1) {
        if (y1 <= y0) return;
        SDL_SetRenderDrawColor(renderer_, red_of(c), green_of(c), blue_of(c), 255);
        const SDL_Rect left{0, y0, std::max(picture.x, 0), y1 - y0};
        const SDL_Rect right{picture.x + picture.w, y0, w - picture.x - picture.w, y1 - y0};
        if (left.w > 0) SDL_RenderFillRect(renderer_, &left);
        if (right.w > 0) SDL_RenderFillRect(renderer_, &right);
    };
    const int height = (int)row_borders_.size();
    auto screen_y = [&](int row) { return picture.y + (int)((int64_t)row * picture.h / height); };
    for (int y = 0; y < height;) {
        int end = y + 1;
        while (end < height && row_borders_[(size_t)end] == row_borders_[(size_t)y]) end++;
        fill(row_borders_[(size_t)y], screen_y(y), screen_y(end));
        y = end;
    }
    const Rgb32 below = row_borders_.back();
    SDL_SetRenderDrawColor(renderer_, red_of(below), green_of(below), blue_of(below), 255);
    const SDL_Rect bottom{0, picture.y + picture.h, w, h - picture.y - picture.h};
    if (bottom.h > 0) SDL_RenderFillRect(renderer_, &bottom);
}

Size GpuPresenter::drawable_size() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size{w, h};
}

void GpuPresenter::draw_overlay() {
    if (!overlay_) return;
    if (overlay_textures_.size() < overlay_->size()) overlay_textures_.resize(overlay_->size());
    for (size_t i = 0; i < overlay_->size(); i++) {
        const OverlayPanel &p = (*overlay_)[i];
        PanelTexture &t = overlay_textures_[i];
        if (!t.texture || t.w != p.w || t.h != p.h) {
            if (t.texture) SDL_DestroyTexture(t.texture);
            t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, p.w, p.h);
            t.w = p.w;
            t.h = p.h;
            if (!t.texture) continue;
            SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeNearest);
            t.filled = false;
        }
        if (overlay_new_ || !t.filled) SDL_UpdateTexture(t.texture, nullptr, p.pixels.data(), p.w * 4);
        t.filled = true;
        const SDL_Rect place{p.place.x, p.place.y, p.place.w, p.place.h};
        SDL_RenderCopy(renderer_, t.texture, nullptr, &place);
    }
    overlay_new_ = false;
}

}  // namespace vga
