// The window's two ways of drawing, on SDL's dummy video driver (no
// screen): after the first picture each takes again only the rows the
// monitor says changed, and what it shows is the picture.
#ifdef VGA_HAVE_WINDOW
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "device/dac.h"
#include "host/window/cpu_presenter.h"
#include "host/window/gpu_presenter.h"
#include "host/window/overlay.h"
#include "host/window/window_geometry.h"

namespace {

using namespace vga;

constexpr int kW = 656, kH = 496;   // the framed picture at twice its size

struct DummyWindow {
    SDL_Window *window = nullptr;
    DummyWindow() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            window = SDL_CreateWindow("test", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    }
    ~DummyWindow() {
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    // The colour shown at the middle of picture pixel (x, y).
    Rgb32 shown(int x, int y) const {
        SDL_Surface *s = SDL_GetWindowSurface(window);
        const Rect r = picture_rect(Size{s->w, s->h});
        const int sx = r.x + (int)((x + 0.5) * r.w / kMode13Width), sy = r.y + (int)((y + 0.5) * r.h / kMode13Height);
        uint32_t v;
        std::memcpy(&v, static_cast<const uint8_t *>(s->pixels) + (size_t)sy * s->pitch + (size_t)sx * 4, 4);
        uint8_t red, green, blue;
        SDL_GetRGB(v, s->format, &red, &green, &blue);
        return rgb32(red, green, blue);
    }
};

Rgb32 colour(uint8_t index) {
    return rgb32(widen6(kDefaultPalette[index][0]), widen6(kDefaultPalette[index][1]), widen6(kDefaultPalette[index][2]));
}

void fill_rows(std::vector<uint8_t> &pixels, int from, int to, uint8_t c) {
    std::fill(pixels.begin() + from * kMode13Width, pixels.begin() + to * kMode13Width, c);
}

using MakePresenter = std::function<std::unique_ptr<Presenter>(SDL_Window *, std::string &)>;

void check_presenter(const MakePresenter &make) {
    DummyWindow w;
    ASSERT_NE(w.window, nullptr) << SDL_GetError();
    std::string error;
    std::unique_ptr<Presenter> p = make(w.window, error);
    ASSERT_NE(p, nullptr) << error;

    std::vector<uint8_t> pixels(kMode13Pixels, 1);
    Picture pic{pixels.data(), kDefaultPalette, 0};
    PictureChanges none;
    pic.changes = &none;
    p->upload(pic);   // the first: whole, whatever it is told
    p->draw();
    EXPECT_EQ(w.shown(160, 100), colour(1));

    fill_rows(pixels, 40, 60, 4);
    fill_rows(pixels, 140, 160, 2);
    PictureChanges band;
    for (int y = 40; y < 60; y++) band.mark_row(y);
    pic.changes = &band;   // rows 140..159 changed too, but it is not told so
    p->upload(pic);
    p->draw();
    EXPECT_EQ(w.shown(160, 50), colour(4));
    EXPECT_EQ(w.shown(10, 45), colour(4));
    EXPECT_EQ(w.shown(160, 20), colour(1));
    EXPECT_EQ(w.shown(160, 150), colour(1));   // taken on trust: not looked at again

    PictureChanges later;
    for (int y = 140; y < 160; y++) later.mark(y, 0, kMode13Width);
    pic.changes = &later;
    p->upload(pic);
    p->draw();
    EXPECT_EQ(w.shown(160, 150), colour(2));
    EXPECT_EQ(w.shown(160, 50), colour(4));

    pic.changes = nullptr;   // not known: all of it
    fill_rows(pixels, 0, kMode13Height, 14);
    p->upload(pic);
    p->draw();
    EXPECT_EQ(w.shown(160, 50), colour(14));
    EXPECT_EQ(w.shown(300, 190), colour(14));
}

TEST(Presenter, TheCpuPathTakesTheRowsItIsToldChanged) {
    check_presenter([](SDL_Window *w, std::string &e) -> std::unique_ptr<Presenter> {
        return CpuPresenter::create(w, ScaleMode::Sharp, e);
    });
}

TEST(Presenter, TheGpuPathTakesTheRowsItIsToldChanged) {
    check_presenter([](SDL_Window *w, std::string &e) -> std::unique_ptr<Presenter> {
        return GpuPresenter::create(w, ScaleMode::Sharp, e);
    });
}

// The overlay's panels on either path: each where its place says,
// enlarged by whole pixels, the picture all around untouched; without them
// the picture is whole again.
void check_overlay(const MakePresenter &make) {
    DummyWindow w;
    ASSERT_NE(w.window, nullptr) << SDL_GetError();
    std::string error;
    std::unique_ptr<Presenter> p = make(w.window, error);
    ASSERT_NE(p, nullptr) << error;
    const Size size = p->drawable_size();
    ASSERT_EQ(size.w, kW);
    ASSERT_EQ(size.h, kH);
    std::vector<uint8_t> pixels(kMode13Pixels);
    for (int i = 0; i < kMode13Pixels; i++) pixels[(size_t)i] = (uint8_t)(i % kMode13Width + i / kMode13Width);
    p->upload(Picture{pixels.data(), kDefaultPalette, 0});
    p->draw();
    auto read = [&] {
        SDL_Surface *s = SDL_GetWindowSurface(w.window);
        std::vector<Rgb32> out((size_t)s->w * s->h);
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++) {
                uint32_t v;
                std::memcpy(&v, static_cast<const uint8_t *>(s->pixels) + (size_t)y * s->pitch + (size_t)x * 4, 4);
                uint8_t r, g, b;
                SDL_GetRGB(v, s->format, &r, &g, &b);
                out[(size_t)y * s->w + x] = rgb32(r, g, b);
            }
        return out;
    };
    const std::vector<Rgb32> plain = read();

    Overlay overlay;
    LiveSnapshot figures;
    std::memcpy(figures.dac, kDefaultPalette, sizeof figures.dac);
    overlay.set_figures(figures);
    overlay.compose(size);
    ASSERT_EQ(overlay.panels().size(), 2u);
    p->set_overlay(&overlay.panels());
    p->draw();
    std::vector<Rgb32> over = read();
    // A new picture beneath the panels, without new panels: they stay on top.
    for (int i = 0; i < kMode13Pixels; i++) pixels[(size_t)i] = (uint8_t)(pixels[(size_t)i] + 1);
    PictureChanges all;
    for (int y = 0; y < kMode13Height; y++) all.mark_row(y);
    p->upload(Picture{pixels.data(), kDefaultPalette, 0, &all});
    p->draw();
    for (int i = 0; i < kMode13Pixels; i++) pixels[(size_t)i] = (uint8_t)(pixels[(size_t)i] - 1);
    p->upload(Picture{pixels.data(), kDefaultPalette, 0, &all});
    p->draw();
    over = read();
    int inside = 0;
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++) {
            const OverlayPanel *in = nullptr;
            for (const OverlayPanel &panel : overlay.panels())
                if (x >= panel.place.x && x < panel.place.x + panel.place.w && y >= panel.place.y &&
                    y < panel.place.y + panel.place.h)
                    in = &panel;
            const size_t at = (size_t)y * kW + x;
            if (!in) {
                ASSERT_EQ(over[at], plain[at]) << x << "," << y;
                continue;
            }
            const int k = in->place.w / in->w;
            ASSERT_EQ(over[at], in->pixels[(size_t)((y - in->place.y) / k) * in->w + (x - in->place.x) / k])
                << x << "," << y;
            inside++;
        }
    EXPECT_GT(inside, 0);

    p->set_overlay(nullptr);
    p->invalidate();   // as F1 does
    p->draw();
    EXPECT_EQ(read(), plain);
}

TEST(Presenter, TheCpuPathDrawsTheOverlayOverThePicture) {
    check_overlay([](SDL_Window *w, std::string &e) -> std::unique_ptr<Presenter> {
        return CpuPresenter::create(w, ScaleMode::Sharp, e);
    });
}

TEST(Presenter, TheGpuPathDrawsTheOverlayOverThePicture) {
    check_overlay([](SDL_Window *w, std::string &e) -> std::unique_ptr<Presenter> {
        return GpuPresenter::create(w, ScaleMode::Sharp, e);
    });
}

}  // namespace
#endif
