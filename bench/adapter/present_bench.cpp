// The cost of presenting one refresh, against SDL's own conversion of an
// 8-bit paletted surface to 32 bits, measured in the same run:
//   - what the program's thread pays: finding what changed (the monitor,
//     once for every consumer) and the hand-over copy;
//   - the window thread's palette lookup into the streaming texture (SDL's
//     dummy video driver with its software renderer: no screen needed), and
//     a whole draw with the sharp scaling done in software;
//   - the CPU path's scaler for one whole frame, and for a frame of the
//     demo in which three rows changed, against a memcpy of the same
//     number of output bytes (BM_memcpy_output);
//   - the terminal painter's work: cells from the picture, and the bytes
//     for the cells that changed since the last frame.
// bench/ratios.py prints each one's ratio to the baseline its label names.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <array>
#include <vector>

#include "device/dac.h"
#include "contracts/latest_frame.h"
#include "contracts/palette_rgb.h"
#include "host/terminal/cell_encoder.h"
#include "host/terminal/cell_picture.h"
#include "host/terminal/terminal_colours.h"
#include "core/monitor.h"
#ifdef VGA_HAVE_WINDOW
#include <SDL.h>

#include "host/window/cpu_scaler.h"
#include "host/window/gpu_presenter.h"
#endif

namespace {

using namespace vga;

// The demo's off-screen screen after `frames` frames.
std::vector<uint8_t> demo_after(int frames) {
    std::vector<uint8_t> s(kMode13Pixels, 0);
    int k = 0;
    for (int f = 0; f < frames; f++) {
        const int rows[3] = {199 + k, 198 + k, 197 + k};
        const uint8_t colours[3] = {4, 14, 2};
        for (int i = 0; i < 3; i++) std::memset(&s[rows[i] * kMode13Width + 4], colours[i], 313);
        k -= 2;
        if (k == -80) k = 0;
    }
    return s;
}

#ifdef VGA_HAVE_WINDOW
struct Paletted {
    std::vector<uint8_t> pixels = demo_after(45);
    SDL_Surface *src = SDL_CreateRGBSurfaceWithFormat(0, kMode13Width, kMode13Height, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Surface *dst = SDL_CreateRGBSurfaceWithFormat(0, kMode13Width, kMode13Height, 32, SDL_PIXELFORMAT_XRGB8888);
    Paletted() {
        SDL_Color colours[256];
        for (int i = 0; i < 256; i++)
            colours[i] = SDL_Color{widen6(kDefaultPalette[i][0]), widen6(kDefaultPalette[i][1]),
                                   widen6(kDefaultPalette[i][2]), 255};
        SDL_SetPaletteColors(src->format->palette, colours, 0, 256);
        for (int y = 0; y < kMode13Height; y++)
            std::memcpy((uint8_t *)src->pixels + y * src->pitch, &pixels[y * kMode13Width], kMode13Width);
    }
    ~Paletted() {
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
};

void BM_sdl_blit_8_to_32(benchmark::State &state) {
    Paletted p;
    for (auto _ : state) {
        SDL_BlitSurface(p.src, nullptr, p.dst, nullptr);
        benchmark::DoNotOptimize(p.dst->pixels);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_sdl_blit_8_to_32);

void BM_sdl_convert_surface_8_to_32(benchmark::State &state) {
    Paletted p;
    for (auto _ : state) {
        SDL_Surface *out = SDL_ConvertSurfaceFormat(p.src, SDL_PIXELFORMAT_XRGB8888, 0);
        benchmark::DoNotOptimize(out->pixels);
        SDL_FreeSurface(out);
    }
    state.SetLabel("vs BM_sdl_blit_8_to_32");
}
BENCHMARK(BM_sdl_convert_surface_8_to_32);
#endif

// The palette built from the DAC and every pixel looked up: what the window
// does with each new picture (a palette can change from frame to frame, so
// it is built every time; SDL's blit above keeps its map).
void BM_palette_lookup(benchmark::State &state) {
    const std::vector<uint8_t> pixels = demo_after(45);
    std::vector<Rgb32> out(kMode13Pixels);
    Rgb32 palette[256];
    for (auto _ : state) {
        palette_to_rgb32(kDefaultPalette, palette);
        pixels_to_rgb32(pixels.data(), palette, out.data(), kMode13Width * 4);
        benchmark::ClobberMemory();
    }
    state.SetLabel("vs BM_sdl_blit_8_to_32");
}
BENCHMARK(BM_palette_lookup);

// All the program's thread pays to present a refresh, on either display:
// the copy into the hand-over slot (the display's thread takes it).
void BM_hand_over(benchmark::State &state) {
    const std::vector<uint8_t> pixels = demo_after(45);
    const Picture picture{pixels.data(), kDefaultPalette, 0};
    LatestFrame slot;
    std::unique_ptr<FrameCopy> taken;
    for (auto _ : state) {
        slot.put(picture);
        slot.take(taken);
        benchmark::ClobberMemory();
    }
    state.SetLabel("vs BM_sdl_blit_8_to_32");
}
BENCHMARK(BM_hand_over);

// What the monitor pays at every refresh whose picture it hands over: the
// rows (and columns) changed since the last one, for every consumer at once.
void BM_find_changes(benchmark::State &state) {
    const std::vector<uint8_t> before = demo_after(44), now = demo_after(45);
    const Picture a{before.data(), kDefaultPalette, 0}, b{now.data(), kDefaultPalette, 0};
    for (auto _ : state) {
        PictureChanges c = find_changes(a, b);
        benchmark::DoNotOptimize(c);
    }
    state.SetLabel("vs BM_sdl_blit_8_to_32");
}
BENCHMARK(BM_find_changes);

#ifdef VGA_HAVE_WINDOW
// The baseline for the CPU scaler: as many bytes as one output frame of
// w x h XRGB pixels, copied.
void BM_memcpy_output(benchmark::State &state) {
    const size_t bytes = (size_t)state.range(0) * (size_t)state.range(1) * 4;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memcpy_output)->Args({984, 744})->Args({1920, 1080});

// The demo's picture through the default palette: what the CPU scaler reads.
std::vector<Rgb32> demo_in_rgb32() {
    const std::vector<uint8_t> pixels = demo_after(45);
    std::vector<Rgb32> picture(kMode13Pixels);
    Rgb32 palette[256];
    palette_to_rgb32(kDefaultPalette, palette);
    pixels_to_rgb32(pixels.data(), palette, picture.data(), kMode13Width * 4);
    return picture;
}

// One whole frame scaled on the CPU into a surface of w x h, border included:
// what the CPU path pays after a resize, an expose or a new palette.
void BM_cpu_scale_whole(benchmark::State &state) {
    const int w = (int)state.range(0), h = (int)state.range(1);
    const ScaleMode mode = state.range(2) ? ScaleMode::Integer : ScaleMode::Sharp;
    const std::vector<Rgb32> picture = demo_in_rgb32();
    std::vector<Rgb32> surface((size_t)w * h);
    CpuScaler scaler;
    scaler.set_layout(Size{w, h}, mode);
    for (auto _ : state) {
        scaler.draw(picture.data(), 0, surface.data(), w * 4, true);
        benchmark::ClobberMemory();
    }
    state.SetLabel("vs BM_memcpy_output/" + std::to_string(w) + "/" + std::to_string(h));
}
BENCHMARK(BM_cpu_scale_whole)->Args({984, 744, 0})->Args({1920, 1080, 0})->Args({984, 744, 1})->Args({1920, 1080, 1});

// A frame of the demo: three picture rows changed, only the screen rows
// they reach drawn again. What the CPU path pays at nearly every refresh.
void BM_cpu_scale_three_rows(benchmark::State &state) {
    const int w = (int)state.range(0), h = (int)state.range(1);
    const std::vector<Rgb32> picture = demo_in_rgb32();
    std::vector<Rgb32> surface((size_t)w * h);
    CpuScaler scaler;
    scaler.set_layout(Size{w, h}, ScaleMode::Sharp);
    scaler.draw(picture.data(), 0, surface.data(), w * 4, true);
    int row = 197;
    for (auto _ : state) {
        scaler.draw(picture.data(), 0, surface.data(), w * 4, false, row - 2, row);
        row = row > 121 ? row - 2 : 197;
        benchmark::ClobberMemory();
    }
    state.SetLabel("vs BM_memcpy_output/" + std::to_string(w) + "/" + std::to_string(h));
}
BENCHMARK(BM_cpu_scale_three_rows)->Args({984, 744})->Args({1920, 1080});

// A window on SDL's dummy video driver, drawn by its software renderer.
struct DummyWindow {
    SDL_Window *window = nullptr;
    std::unique_ptr<GpuPresenter> renderer;
    DummyWindow() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        window = SDL_CreateWindow("bench", 0, 0, 984, 744, SDL_WINDOW_HIDDEN);
        std::string error;
        if (window) renderer = GpuPresenter::create(window, ScaleMode::Sharp, error);
    }
    ~DummyWindow() {
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// The window thread's hand-over to the texture: palette lookup straight
// into the locked streaming texture.
void BM_window_texture_upload(benchmark::State &state) {
    DummyWindow w;
    if (!w.renderer) {
        state.SkipWithError("no SDL dummy video");
        return;
    }
    const std::vector<uint8_t> pixels = demo_after(45);
    const Picture picture{pixels.data(), kDefaultPalette, 0};
    for (auto _ : state) w.renderer->upload(picture);
    state.SetLabel("vs BM_sdl_blit_8_to_32");
}
BENCHMARK(BM_window_texture_upload);

// A whole draw at the default window size (960x720 picture), with SDL's
// software renderer doing the sharp scaling: what a desktop without a GPU
// pays per frame, on the window thread.
void BM_window_draw_software(benchmark::State &state) {
    DummyWindow w;
    if (!w.renderer) {
        state.SkipWithError("no SDL dummy video");
        return;
    }
    const std::vector<uint8_t> pixels = demo_after(45);
    const Picture picture{pixels.data(), kDefaultPalette, 0};
    for (auto _ : state) {
        w.renderer->upload(picture);
        w.renderer->draw();
    }
    state.SetLabel("vs BM_sdl_blit_8_to_32");
}
BENCHMARK(BM_window_draw_software);
#endif

// The terminal painter's work for one refresh of the demo: the picture into
// cells, and the bytes for those that changed, frame after frame of a
// sweep (three rows of the picture change each time).
void BM_terminal_cells_and_bytes(benchmark::State &state) {
    const int cols = (int)state.range(0), rows = (int)state.range(1);
    const ColourDepth depth = state.range(2) == 24   ? ColourDepth::Direct24
                              : state.range(2) == 256 ? ColourDepth::Palette256
                                                      : ColourDepth::Palette16;
    std::vector<std::vector<uint8_t>> sweep;
    for (int f = 41; f <= 80; f++) sweep.push_back(demo_after(f));
    // What the monitor hands over with each: the rows changed since the one
    // before (found on the program's thread, not the painter's).
    std::vector<PictureChanges> changes;
    for (size_t i = 0; i < sweep.size(); i++) {
        const std::vector<uint8_t> &before = sweep[(i + sweep.size() - 1) % sweep.size()];
        changes.push_back(find_changes(Picture{before.data(), kDefaultPalette, 0}, Picture{sweep[i].data(), kDefaultPalette, 0}));
    }
    CellPicture composer(fit_picture(cols, rows, 1.0));
    ColourMapper colours(depth);
    std::vector<Cell> shown, next;
    composer.compose(Picture{sweep.back().data(), kDefaultPalette, 0}, shown, &colours);
    std::string out;
    size_t bytes = 0, frames = 0;
    for (auto _ : state) {
        Picture p{sweep[frames % sweep.size()].data(), kDefaultPalette, 0};
        p.changes = &changes[frames % sweep.size()];
        composer.compose(p, next, &colours);
        out.clear();
        encode_cells(shown.data(), next.data(), cols, rows, out);
        bytes += out.size();
        frames++;
        std::swap(shown, next);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_per_frame"] = frames ? (double)bytes / (double)frames : 0;
    state.SetLabel("vs BM_sdl_blit_8_to_32");
}
// Columns, rows, and the terminal's colours: 24 (bit), 256 or 16.
BENCHMARK(BM_terminal_cells_and_bytes)
    ->Args({80, 24, 24})->Args({200, 60, 24})->Args({320, 120, 24})
    ->Args({200, 60, 256})->Args({200, 60, 16});

// Colour cycling: a picture of every colour, the palette turned one entry
// each frame, so every row changes and most cells with it (vga-palette's
// last phase).
void BM_terminal_colour_cycling(benchmark::State &state) {
    const int cols = (int)state.range(0), rows = (int)state.range(1);
    const ColourDepth depth = state.range(2) == 24   ? ColourDepth::Direct24
                              : state.range(2) == 256 ? ColourDepth::Palette256
                                                      : ColourDepth::Palette16;
    std::vector<uint8_t> pixels(kMode13Pixels);
    for (int y = 0; y < kMode13Height; y++)
        for (int x = 0; x < kMode13Width; x++) pixels[(size_t)y * kMode13Width + x] = (uint8_t)((x + 2 * y) / 2);
    std::vector<std::array<Rgb6, 256>> palettes(256);
    for (int turn = 0; turn < 256; turn++)
        for (int i = 0; i < 256; i++)
            for (int c = 0; c < 3; c++) palettes[turn][i][c] = kDefaultPalette[(i + turn) & 255][c];
    CellPicture composer(fit_picture(cols, rows, 1.0));
    ColourMapper colours(depth);
    std::vector<Cell> shown, next;
    composer.compose(Picture{pixels.data(), palettes[0].data(), 0}, shown, &colours);
    std::string out;
    size_t bytes = 0, frames = 0;
    const PictureChanges all = PictureChanges::everything();
    for (auto _ : state) {
        Picture p{pixels.data(), palettes[++frames % 256].data(), 0};
        p.changes = &all;
        composer.compose(p, next, &colours);
        out.clear();
        encode_cells(shown.data(), next.data(), cols, rows, out);
        bytes += out.size();
        std::swap(shown, next);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_per_frame"] = frames ? (double)bytes / (double)frames : 0;
    state.SetLabel("vs BM_sdl_blit_8_to_32");
}
BENCHMARK(BM_terminal_colour_cycling)->Args({160, 50, 24})->Args({160, 50, 256})->Args({160, 50, 16});

}  // namespace
