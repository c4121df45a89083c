// Decoding 320x200 PCX pictures held in the page cache, as the tools people
// use write them (bench/INCLUDE/pcx_pictures.py, run at build time: Pillow's
// and ImageMagick's files of a plasma of short runs, a paint program's long
// runs and a dithered photo's literals). For each picture GetPcx is
// measured against a plain fread of the file (what reading alone costs),
// against the plain loader, which reads the file whole and decodes it one
// code at a time, and against SDL_image's PCX reader when the build found
// it. GetRaw against a plain fread of its
// 64000 bytes. A benchmark's label names its baselines; bench/ratios.py
// prints the ratios.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "VGALIB.h"
#include "support/pcx_file.h"

#ifdef HAVE_SDL_IMAGE
#define SDL_MAIN_HANDLED
#include <SDL_image.h>
#endif

namespace {

const char *const kPictures[] = {"pillow_plasma", "imagemagick_plasma", "pillow_paint",
                                 "imagemagick_paint", "pillow_photo",  "imagemagick_photo"};

std::string PicturePath(const std::string &name) { return std::string(PCX_PICTURES_DIR) + "/" + name + ".pcx"; }

size_t FileSize(const std::string &path) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return 0;
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fclose(f);
    return size > 0 ? (size_t)size : 0;
}

size_t ReadWhole(const std::string &path, uint8_t *into, size_t size) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return 0;
    const size_t got = fread(into, 1, size, f);
    fclose(f);
    return got;
}

void BM_fread(benchmark::State &state, const std::string &path) {
    std::vector<uint8_t> buffer(FileSize(path));
    if (buffer.empty()) state.SkipWithError("no picture: the build writes them with Pillow and ImageMagick");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadWhole(path, buffer.data(), buffer.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)buffer.size());
}

// What a straightforward loader does: the file read whole, its codes decoded
// one at a time, a run of up to 8 pixels put as one 8-byte store (the
// screen has 64 bytes to spare, for that and for a last run past its end),
// the palette cut to 6 bits. The pictures' lines have no pad, so the stream
// is the screen. A literal is stored as it is met: the stretches of
// literals between runs in these pictures are a byte or two, and finding
// each stretch's end and copying it with memcpy made the decoding take
// about three times as long on the plasma (the floor is the faster way).
void BM_plain_loader(benchmark::State &state, const std::string &path) {
    std::vector<uint8_t> file(FileSize(path)), screen(64000 + 64), palette(768);
    if (file.size() < 128 + 769) state.SkipWithError("no picture: the build writes them with Pillow and ImageMagick");
    for (auto _ : state) {
        const size_t size = ReadWhole(path, file.data(), file.size());
        const uint8_t *at = file.data() + 128, *end = file.data() + size - 769;
        size_t k = 0;
        while (k < 64000 && at < end) {
            const uint8_t c = *at++;
            if ((c & 0xC0) != 0xC0) {
                screen[k++] = c;
                continue;
            }
            const size_t count = c & 0x3Fu;
            const uint8_t value = *at++;
            if (count <= 8) {
                const uint64_t eight = value * 0x0101010101010101ull;
                memcpy(screen.data() + k, &eight, 8);
            } else {
                memset(screen.data() + k, value, count);
            }
            k += count;
        }
        for (int i = 0; i < 768; i++) palette[(size_t)i] = (uint8_t)(file[size - 768 + (size_t)i] / 4);
        benchmark::DoNotOptimize(k);
        benchmark::ClobberMemory();
    }
    // A baseline that decodes otherwise than the library measures nothing.
    std::vector<uint8_t> theirs(64000), their_palette(768);
    if (GetPcx(path.c_str(), theirs.data(), their_palette.data(), 0) != 1 ||
        memcmp(theirs.data(), screen.data(), theirs.size()) != 0 || their_palette != palette)
        state.SkipWithError("the plain loader's picture is not GetPcx's");
}

void BM_GetPcx(benchmark::State &state, const std::string &path, const std::string &label) {
    std::vector<uint8_t> screen(64000), palette(768);
    for (auto _ : state) {
        if (!GetPcx(path.c_str(), screen.data(), palette.data(), 0)) state.SkipWithError("cannot open");
        benchmark::ClobberMemory();
    }
    state.SetLabel(label);
}

#ifdef HAVE_SDL_IMAGE
void BM_IMG_LoadPCX_RW(benchmark::State &state, const std::string &path) {
    for (auto _ : state) {
        SDL_RWops *rw = SDL_RWFromFile(path.c_str(), "rb");
        SDL_Surface *s = rw ? IMG_LoadPCX_RW(rw) : nullptr;
        if (!s) state.SkipWithError("SDL_image cannot read the picture");
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
        if (rw) SDL_RWclose(rw);
    }
}
#endif

// Each picture's benchmarks, named BM_what/picture.
const bool registered = [] {
    for (const char *picture : kPictures) {
        const std::string path = PicturePath(picture), suffix = std::string("/") + picture;
        std::string label = "vs BM_fread" + suffix + " BM_plain_loader" + suffix;
        benchmark::RegisterBenchmark(("BM_fread" + suffix).c_str(), BM_fread, path);
        benchmark::RegisterBenchmark(("BM_plain_loader" + suffix).c_str(), BM_plain_loader, path);
#ifdef HAVE_SDL_IMAGE
        benchmark::RegisterBenchmark(("BM_IMG_LoadPCX_RW" + suffix).c_str(), BM_IMG_LoadPCX_RW, path);
        label += " BM_IMG_LoadPCX_RW" + suffix;
#endif
        benchmark::RegisterBenchmark(("BM_GetPcx" + suffix).c_str(), BM_GetPcx, path, label);
    }
    return true;
}();

// A raw screen: rows of a long run, a gradient and noise.
struct RawFile {
    ScratchDir dir;
    std::string path = dir.Write("screen.raw", [] {
        Bytes pixels(64000);
        uint32_t noise = 12345;
        for (size_t i = 0; i < pixels.size(); i++) {
            noise = noise * 1103515245u + 12345u;
            const size_t x = i % 320, y = i / 320;
            pixels[i] = x < 128 ? (uint8_t)(0xC0 + y / 4) : x < 240 ? (uint8_t)(x + y) : (uint8_t)(noise >> 24);
        }
        return pixels;
    }());
};

const std::string &raw_path() {
    static const RawFile f;
    return f.path;
}

void BM_fread_raw_file(benchmark::State &state) {
    std::vector<uint8_t> screen(64000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadWhole(raw_path(), screen.data(), screen.size()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_fread_raw_file);

void BM_GetRaw(benchmark::State &state) {
    std::vector<uint8_t> screen(64000);
    for (auto _ : state) {
        if (!GetRaw(raw_path().c_str(), screen.data(), 0)) state.SkipWithError("cannot open");
        benchmark::ClobberMemory();
    }
    state.SetLabel("vs BM_fread_raw_file");
}
BENCHMARK(BM_GetRaw);

}  // namespace
