// Decoding a 320x200 PCX picture held in the page cache: GetPcx against a
// plain fread of the same file (what reading alone costs), against Allegro
// 4's load_pcx and SDL_image's PCX reader, each when the build found it. GetRaw against a plain
// fread of its 64000 bytes. A benchmark's label names its baseline;
// bench/ratios.py prints the ratios.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "VGALIB.h"
#include "support/pcx_file.h"

#ifdef HAVE_ALLEGRO
#include "allegro_peer.h"
#endif

#ifdef HAVE_SDL_IMAGE
#define SDL_MAIN_HANDLED
#include <SDL_image.h>
#endif

namespace {

// Rows with a long run of one colour, a gradient and noise, as pictures
// drawn for the mode tend to have.
Bytes PicturePixels() {
    Bytes pixels(64000);
    uint32_t noise = 12345;
    for (int y = 0; y < 200; y++) {
        for (int x = 0; x < 320; x++) {
            noise = noise * 1103515245u + 12345u;
            const uint8_t v = x < 128 ? (uint8_t)(0xC0 + y / 4) : x < 240 ? (uint8_t)(x + y) : (uint8_t)(noise >> 24);
            pixels[(size_t)y * 320 + x] = v;
        }
    }
    return pixels;
}

// The files, written once and read from the page cache ever after.
struct Files {
    ScratchDir dir;
    Bytes pcx_bytes = PcxFile(320, 200, PicturePixels(), RampPalette());
    std::string pcx = dir.Write("picture.pcx", pcx_bytes);
    std::string raw = dir.Write("screen.raw", PicturePixels());
};

const Files &files() {
    static const Files f;
    return f;
}

void ReadWhole(const std::string &path, std::vector<uint8_t> &into) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return;
    const size_t got = fread(into.data(), 1, into.size(), f);
    benchmark::DoNotOptimize(got);
    fclose(f);
}

void BM_fread_pcx_file(benchmark::State &state) {
    std::vector<uint8_t> buffer(files().pcx_bytes.size());
    for (auto _ : state) {
        ReadWhole(files().pcx, buffer);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)buffer.size());
}
BENCHMARK(BM_fread_pcx_file);

void DecodeWithGetPcx(benchmark::State &state) {
    std::vector<uint8_t> screen(64000), palette(768);
    for (auto _ : state) {
        if (!GetPcx(files().pcx.c_str(), screen.data(), palette.data(), 0)) state.SkipWithError("cannot open");
        benchmark::ClobberMemory();
    }
}

void BM_GetPcx(benchmark::State &state) {
    DecodeWithGetPcx(state);
#ifdef HAVE_ALLEGRO
    state.SetLabel("vs BM_fread_pcx_file BM_allegro_load_pcx");
#else
    state.SetLabel("vs BM_fread_pcx_file");
#endif
}
BENCHMARK(BM_GetPcx);

#ifdef HAVE_ALLEGRO
void BM_allegro_load_pcx(benchmark::State &state) {
    if (!allegro_peer::Start()) {
        state.SkipWithError("Allegro cannot start");
        return;
    }
    for (auto _ : state)
        if (!allegro_peer::LoadPcx(files().pcx.c_str())) state.SkipWithError("Allegro cannot read the picture");
}
BENCHMARK(BM_allegro_load_pcx);
#endif

#ifdef HAVE_SDL_IMAGE
void BM_IMG_LoadPCX_RW(benchmark::State &state) {
    for (auto _ : state) {
        SDL_RWops *rw = SDL_RWFromFile(files().pcx.c_str(), "rb");
        SDL_Surface *s = rw ? IMG_LoadPCX_RW(rw) : nullptr;
        if (!s) state.SkipWithError("SDL_image cannot read the picture");
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
        if (rw) SDL_RWclose(rw);
    }
}
BENCHMARK(BM_IMG_LoadPCX_RW);

void BM_GetPcx_against_SDL_image(benchmark::State &state) {
    DecodeWithGetPcx(state);
    state.SetLabel("vs BM_IMG_LoadPCX_RW");
}
BENCHMARK(BM_GetPcx_against_SDL_image);
#endif

void BM_fread_raw_file(benchmark::State &state) {
    std::vector<uint8_t> screen(64000);
    for (auto _ : state) {
        ReadWhole(files().raw, screen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_fread_raw_file);

void BM_GetRaw(benchmark::State &state) {
    std::vector<uint8_t> screen(64000);
    for (auto _ : state) {
        if (!GetRaw(files().raw.c_str(), screen.data(), 0)) state.SkipWithError("cannot open");
        benchmark::ClobberMemory();
    }
    state.SetLabel("vs BM_fread_raw_file");
}
BENCHMARK(BM_GetRaw);

}  // namespace
