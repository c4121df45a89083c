// What each of the terminal's ways of drawing makes of a refresh, and the
// bytes it sends: half blocks, sixel and kitty's graphics protocol, each
// for a 160x50 terminal of 8x17-pixel cells, on two pictures:
//   - the demo's sweep (three rows of the picture change each frame);
//   - colour cycling: a picture of every colour, the palette turned one
//     entry each frame, so every row changes (vga-palette's last phase).
// The baseline is a copy of the picture's 24-bit pixels (BM_copy_rgb).
// bench/ratios.py prints each one's ratio to it; bytes_per_frame is what the
// terminal is sent a frame.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "contracts/palette_rgb.h"
#include "core/monitor.h"
#include "device/dac.h"
#include "host/terminal/picture_writer.h"

namespace {

using namespace vga;

void BM_copy_rgb(benchmark::State &state) {
    std::vector<uint8_t> from((size_t)kMode13Pixels * 3, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_copy_rgb);

std::unique_ptr<PictureWriter> writer(int way) {
    TerminalAnswers answers;
    answers.colour_registers = 1024;
    std::unique_ptr<PictureWriter> w = way == 0   ? make_block_writer(ColourDepth::Direct24)
                                       : way == 1 ? make_sixel_writer(answers)
                                                  : make_kitty_writer();
    TerminalGeometry g;
    g.cols = 160;
    g.rows = 50;
    g.cell_width = 8;
    g.cell_height = 17;
    w->relayout(g);
    return w;
}

const char *way_name(int way) { return way == 0 ? "blocks" : way == 1 ? "sixel" : "kitty"; }

// The demo's sweep: three rows of red, yellow and green climbing.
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

void BM_terminal_way_demo(benchmark::State &state) {
    const int way = (int)state.range(0);
    std::vector<std::vector<uint8_t>> sweep;
    for (int f = 41; f <= 80; f++) sweep.push_back(demo_after(f));
    std::vector<PictureChanges> changes;
    for (size_t i = 0; i < sweep.size(); i++) {
        const std::vector<uint8_t> &before = sweep[(i + sweep.size() - 1) % sweep.size()];
        changes.push_back(find_changes(Picture{before.data(), kDefaultPalette, 0}, Picture{sweep[i].data(), kDefaultPalette, 0}));
    }
    auto w = writer(way);
    std::string out;
    w->draw(Picture{sweep.back().data(), kDefaultPalette, 0}, true, out);
    size_t bytes = 0, frames = 0;
    for (auto _ : state) {
        Picture p{sweep[frames % sweep.size()].data(), kDefaultPalette, 0};
        p.changes = &changes[frames % sweep.size()];
        out.clear();
        w->draw(p, false, out);
        bytes += out.size();
        frames++;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_per_frame"] = frames ? (double)bytes / (double)frames : 0;
    state.SetLabel(std::string(way_name(way)) + " vs BM_copy_rgb");
}
BENCHMARK(BM_terminal_way_demo)->Arg(0)->Arg(1)->Arg(2);

void BM_terminal_way_colour_cycling(benchmark::State &state) {
    const int way = (int)state.range(0);
    std::vector<uint8_t> pixels(kMode13Pixels);
    for (int y = 0; y < kMode13Height; y++)
        for (int x = 0; x < kMode13Width; x++) pixels[(size_t)y * kMode13Width + x] = (uint8_t)((x + 2 * y) / 2);
    std::vector<std::array<Rgb6, 256>> palettes(256);
    for (int turn = 0; turn < 256; turn++)
        for (int i = 0; i < 256; i++)
            for (int c = 0; c < 3; c++) palettes[turn][i][c] = kDefaultPalette[(i + turn) & 255][c];
    auto w = writer(way);
    std::string out;
    w->draw(Picture{pixels.data(), palettes[0].data(), 0}, true, out);
    size_t bytes = 0, frames = 0;
    const PictureChanges all = PictureChanges::everything();
    for (auto _ : state) {
        Picture p{pixels.data(), palettes[++frames % 256].data(), 0};
        p.changes = &all;
        out.clear();
        w->draw(p, false, out);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_per_frame"] = frames ? (double)bytes / (double)frames : 0;
    state.SetLabel(std::string(way_name(way)) + " vs BM_copy_rgb");
}
BENCHMARK(BM_terminal_way_colour_cycling)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
