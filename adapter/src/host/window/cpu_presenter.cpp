#include "host/window/cpu_presenter.h"

#include <algorithm>
#include <cstring>

#include "host/window/overlay.h"

namespace vga {

std::unique_ptr<CpuPresenter> CpuPresenter::create(SDL_Window *window, ScaleMode mode, std::string &error) {
    if (!SDL_GetWindowSurface(window)) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<CpuPresenter>(new CpuPresenter(window, mode));
}

std::string CpuPresenter::describe() const {
    return std::string("on the CPU (") + (mode_ == ScaleMode::Integer ? "integer" : "sharp") + " scaling)";
}

// The rows the picture says changed are looked up through the palette
// again; a new palette changes every row. A new border colour (its index,
// or the palette's entry for it) repaints the whole surface at the next
// draw.
void CpuPresenter::upload(const Picture &p) {
    if (p.format != format_ || rgb_.size() != (size_t)p.format.pixels()) {
        // Another mode: another picture size, drawn whole.
        format_ = p.format;
        rgb_.assign((size_t)format_.pixels(), 0);
        have_picture_ = false;
        has_row_borders_ = false;
        row_borders_.clear();
        whole_ = true;
    }
    const int width = format_.width, height = format_.height;
    Rgb32 palette[256];
    palette_to_rgb32(p.dac, palette);
    const Rgb32 border = palette[p.border];
    if (!have_picture_ || border != border_) whole_ = true;
    border_ = border;
    // Borders per row: the border's strips are drawn again when any moved.
    if (!p.one_palette() || has_row_borders_) {
        std::vector<Rgb32> borders((size_t)height);
        for (int y = 0; y < height; y++) borders[(size_t)y] = widened_rgb32(p.palette(y)[p.border_of(y)]);
        if (!has_row_borders_ || borders != row_borders_) whole_ = true;
        row_borders_ = std::move(borders);
        has_row_borders_ = !p.one_palette();
    }
    const bool all = !have_picture_ || !p.changes;
    const int first = all ? 0 : p.changes->first_row(), last = all ? height - 1 : p.changes->last_row();
    const Rgb6 *widened = p.dac;
    for (int y = first; y <= last; y++) {
        if (!all && !p.row_changed(y)) continue;
        // A row scanned with a palette of its own is looked up through it.
        if (p.palette(y) != widened) {
            widened = p.palette(y);
            palette_to_rgb32(widened, palette);
        }
        const uint8_t *src = p.row_pixels(y);
        Rgb32 *out = &rgb_[(size_t)y * (size_t)width];
        for (int x = 0; x < width; x++) out[x] = palette[src[x]];
    }
    first_ = std::min(first_, first);
    last_ = std::max(last_, last);
    have_picture_ = true;
}

Size CpuPresenter::drawable_size() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return Size{w, h};
}

namespace {

// A panel enlarged by its whole factor into an XRGB8888 surface of
// `surface` pixels, cut at its edges.
void blit_panel(const OverlayPanel &p, void *dst, int pitch, Size surface) {
    if (p.w <= 0 || p.h <= 0) return;
    const int k = p.place.w / p.w;
    const int x0 = std::max(0, p.place.x), x1 = std::min(surface.w, p.place.x + p.place.w);
    const int y0 = std::max(0, p.place.y), y1 = std::min(surface.h, p.place.y + p.place.h);
    for (int y = y0; y < y1; y++) {
        const Rgb32 *src = &p.pixels[(size_t)((y - p.place.y) / k) * p.w];
        Rgb32 *out = reinterpret_cast<Rgb32 *>(static_cast<uint8_t *>(dst) + (size_t)y * pitch);
        for (int x = x0; x < x1; x++) out[x] = src[(x - p.place.x) / k];
    }
}

bool same_places(const std::vector<OverlayPanel> *panels, const std::vector<Rect> &drawn) {
    const size_t n = panels ? panels->size() : 0;
    if (n != drawn.size()) return false;
    for (size_t i = 0; i < n; i++)
        if ((*panels)[i].place != drawn[i]) return false;
    return true;
}

}  // namespace

void CpuPresenter::draw() {
    if (!window_) return;
    SDL_Surface *surface = SDL_GetWindowSurface(window_);   // made again by SDL after a resize
    if (!surface) return;
    // SDL makes the surface again when the window's size changes, even to
    // the size it already had: a new surface starts blank.
    if (surface != surface_ || surface->pixels != surface_pixels_) {
        surface_ = surface;
        surface_pixels_ = surface->pixels;
        whole_ = true;
    }
    if (scaler_.surface().w != surface->w || scaler_.surface().h != surface->h || scaler_.format() != format_) {
        scaler_.set_layout(Size{surface->w, surface->h}, mode_, format_);
        whole_ = true;
    }
    // Panels that moved, came or went leave the picture to be drawn again
    // where they were.
    if (!same_places(overlay_, overlay_drawn_)) whole_ = true;
    const bool direct = surface->format->format == SDL_PIXELFORMAT_XRGB8888;
    if (!direct) staging_.resize((size_t)surface->w * surface->h);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    void *dst = direct ? surface->pixels : staging_.data();
    const int pitch = direct ? surface->pitch : surface->w * 4;
    if (!have_picture_) std::fill(rgb_.begin(), rgb_.end(), 0);   // black before the first
    const Rgb32 *picture = rgb_.data();
    const bool whole = whole_ || !have_picture_;
    const CpuScaler::Rows rows = scaler_.draw(picture, have_picture_ ? border_ : 0, dst, pitch, whole, first_, last_,
                                              have_picture_ && has_row_borders_ ? row_borders_.data() : nullptr);
    // The bands sent on: the picture's rows that changed, and the overlay.
    std::vector<SDL_Rect> bands;
    if (rows.bottom > rows.top) bands.push_back(SDL_Rect{0, rows.top, surface->w, rows.bottom - rows.top});
    overlay_drawn_.clear();
    const Size size{surface->w, surface->h};
    if (overlay_)
        for (const OverlayPanel &p : *overlay_) {
            overlay_drawn_.push_back(p.place);
            const int top = std::max(0, p.place.y), bottom = std::min(surface->h, p.place.y + p.place.h);
            const bool under = rows.bottom > top && rows.top < bottom;   // the picture drew over it
            if (!whole && !overlay_new_ && !under) continue;
            blit_panel(p, dst, pitch, size);
            if (bottom > top) bands.push_back(SDL_Rect{0, top, surface->w, bottom - top});
        }
    overlay_new_ = false;
    if (!direct)
        for (const SDL_Rect &band : bands) {
            const size_t at = (size_t)band.y * (size_t)pitch;
            SDL_ConvertPixels(surface->w, band.h, SDL_PIXELFORMAT_XRGB8888,
                              reinterpret_cast<uint8_t *>(staging_.data()) + at, pitch, surface->format->format,
                              static_cast<uint8_t *>(surface->pixels) + (size_t)band.y * surface->pitch,
                              surface->pitch);
        }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) SDL_UpdateWindowSurface(window_);
    else if (!bands.empty()) SDL_UpdateWindowSurfaceRects(window_, bands.data(), (int)bands.size());
    whole_ = false;
    first_ = kMaxRows;
    last_ = -1;
}

}  // namespace vga
