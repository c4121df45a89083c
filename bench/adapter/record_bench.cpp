// The cost of recording one frame in each format, against a memcpy of one
// 64000-byte screen measured in the same run. The frames are the demo's
// and vga-palette's own, as the adapter scanned them (recorded first at
// the exact rate and read back), fed at their refresh times; the GIF is
// measured at both rates. bench/ratios.py prints the ratios;
// bench/record_sizes.sh gives each format's file size for 10 s of
// vga-palette.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device/timing.h"
#include "core/monitor.h"
#include "contracts/recorder.h"

namespace {

using namespace vga;

struct Scanned {
    std::vector<uint8_t> pixels;
    uint8_t dac[256][3];
    PictureChanges changes;   // since the frame before, as the monitor finds them

    Picture picture() const { return Picture{pixels.data(), dac, 0, &changes}; }
};

uint8_t narrow8(uint8_t v) {
    for (uint8_t d = 0; d < 64; d++)
        if (widen6(d) == v) return d;
    return 0;
}

// The program's refreshes: run with an exact-rate GIF, read back whole.
std::vector<Scanned> scanned_by(const char *program, int refreshes) {
    const char *tmp = std::getenv("TMPDIR");
    const std::string gif = std::string(tmp && *tmp ? tmp : "/tmp") + "/record_bench." + std::to_string(getpid()) + ".gif";
    const std::string cmd = std::string("VGA_DISPLAY=none VGA_CLOCK=virtual VGA_RECORD_RATE=exact VGA_KEY_AFTER=") +
                            std::to_string(refreshes) + " VGA_RECORD=" + gif + " " + program + " >/dev/null";
    std::vector<Scanned> frames;
    if (std::system(cmd.c_str()) != 0) return frames;
    int err = 0;
    GifFileType *g = DGifOpenFileName(gif.c_str(), &err);
    if (g && DGifSlurp(g) == GIF_OK) {
        std::vector<uint8_t> canvas(kMode13Pixels, 0);
        for (int i = 0; i < g->ImageCount; i++) {
            const SavedImage &img = g->SavedImages[i];
            const ColorMapObject *map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : g->SColorMap;
            const GifImageDesc &d = img.ImageDesc;
            for (int y = 0; y < d.Height; y++)
                std::memcpy(&canvas[(d.Top + y) * kMode13Width + d.Left], &img.RasterBits[y * d.Width], d.Width);
            Scanned s{canvas, {}, {}};
            for (int c = 0; c < 256 && c < map->ColorCount; c++) {
                s.dac[c][0] = narrow8(map->Colors[c].Red);
                s.dac[c][1] = narrow8(map->Colors[c].Green);
                s.dac[c][2] = narrow8(map->Colors[c].Blue);
            }
            frames.push_back(std::move(s));
        }
    }
    if (g) DGifCloseFile(g, &err);
    unlink(gif.c_str());
    // The frames are fed round and round: each one's changes are from the
    // one fed before it.
    for (size_t i = 0; i < frames.size(); i++) {
        const Scanned &before = frames[(i + frames.size() - 1) % frames.size()];
        frames[i].changes = find_changes(Picture{before.pixels.data(), before.dac, 0}, frames[i].picture());
    }
    return frames;
}

const std::vector<Scanned> &demo() {
    static const std::vector<Scanned> f = scanned_by(TREMOLAN_PATH, 140);
    return f;
}
const std::vector<Scanned> &palette_example() {
    static const std::vector<Scanned> f = scanned_by(PALETTE_EXAMPLE_PATH, 700);
    return f;
}

void BM_Memcpy64000(benchmark::State &state) {
    std::vector<uint8_t> a(kMode13Pixels, 1), b(kMode13Pixels);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kMode13Pixels);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy64000);

void record_frames(benchmark::State &state, const RecordingFormat *format, bool exact,
                   const std::vector<Scanned> &(*source)()) {
    const std::vector<Scanned> &frames = source();
    if (frames.empty()) {
        state.SkipWithError("the program's frames could not be had");
        return;
    }
    const std::string path = "/tmp/record_bench." + std::to_string(getpid()) + "." + format->name;
    RecordOptions options;
    options.exact_rate = exact;
    std::unique_ptr<Recorder> rec = format->open(path, options);
    uint64_t refresh = 1;
    for (auto _ : state) {
        const Scanned &s = frames[(refresh - 1) % frames.size()];
        rec->frame(s.picture(), refresh_time(refresh));
        refresh++;
    }
    // After the loop: not timed.
    rec->finish(refresh_time(refresh));
    rec.reset();
    unlink(path.c_str());
    state.SetLabel("vs BM_Memcpy64000");
}

const int registered = [] {
    for (const RecordingFormat &f : recording_formats()) {
        if (!f.missing().empty()) continue;
        for (const bool exact : f.name == std::string("gif") ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
            const std::string name = std::string("BM_Record_") + f.name + (exact ? "_exact" : "");
            benchmark::RegisterBenchmark((name + "/demo").c_str(), record_frames, &f, exact, demo);
            benchmark::RegisterBenchmark((name + "/vga_palette").c_str(), record_frames, &f, exact, palette_example);
        }
    }
    return 0;
}();

}  // namespace
