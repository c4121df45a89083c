// A Mode X frame of 76,800 pixel stores compiled with the memory-access
// hooks (vga-cc --vga-planar) into the unchained window, against the same
// loop compiled plain into plain memory; and the hooked loop into plain
// memory, what the hooks cost code that never touches the window. The
// frame is stored a plane at a time (a clear, a blit of a whole screen):
// the plain loop is vectorised, the hooked one cannot be (each store's
// check is a call the vectoriser does not move), so beside it the same
// plain loop a store at a time. And the frame drawn a pixel at a time,
// the map mask set for each, as a put_pixel draws: plain into memory and
// hooked into the window.
// bench/ratios.py prints each one's ratio to the baselines its label names.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include <vga/adapter.h>

void mode_x_frame_plain(uint8_t *window, int frame);
void mode_x_frame_hooked(uint8_t *window, int frame);
void mode_x_frame_scalar(uint8_t *window, int frame);
void mode_x_pixels_plain(uint8_t *window, int frame);
void mode_x_pixels_hooked(uint8_t *window, int frame);

namespace {

const bool g_settings = [] {
    setenv("VGA_DISPLAY", "none", 1);
    setenv("VGA_CLOCK", "virtual", 1);
    unsetenv("VGA_KEY_AFTER");
    unsetenv("VGA_RECORD");
    unsetenv("VGA_STATS");
    return true;
}();

void unchained() {
    vga_planar_hooks_start();
    VgaRegs r{};
    r.al = 0x13;
    vga_int10(&r);
    vga_outb(0x3C4, 0x04);
    vga_outb(0x3C5, 0x06);
}

void BM_FramePlainIntoMemory(benchmark::State &state) {
    unchained();
    std::vector<uint8_t> memory(65536);
    int frame = 0;
    for (auto _ : state) {
        mode_x_frame_plain(memory.data(), frame++);
        benchmark::DoNotOptimize(memory.data());
    }
}
BENCHMARK(BM_FramePlainIntoMemory);

void BM_FramePlainScalarIntoMemory(benchmark::State &state) {
    unchained();
    std::vector<uint8_t> memory(65536);
    int frame = 0;
    for (auto _ : state) {
        mode_x_frame_scalar(memory.data(), frame++);
        benchmark::DoNotOptimize(memory.data());
    }
}
BENCHMARK(BM_FramePlainScalarIntoMemory);

void BM_FrameHookedIntoWindow(benchmark::State &state) {
    unchained();
    int frame = 0;
    for (auto _ : state) {
        mode_x_frame_hooked(vga_memory(), frame++);
        benchmark::DoNotOptimize(vga_memory());
    }
    state.SetLabel("vs BM_FramePlainIntoMemory BM_FramePlainScalarIntoMemory");
}
BENCHMARK(BM_FrameHookedIntoWindow);

void BM_FrameHookedIntoMemory(benchmark::State &state) {
    unchained();
    std::vector<uint8_t> memory(65536);
    int frame = 0;
    for (auto _ : state) {
        mode_x_frame_hooked(memory.data(), frame++);
        benchmark::DoNotOptimize(memory.data());
    }
    state.SetLabel("vs BM_FramePlainIntoMemory BM_FramePlainScalarIntoMemory");
}
BENCHMARK(BM_FrameHookedIntoMemory);

void BM_PixelsPlainIntoMemory(benchmark::State &state) {
    unchained();
    std::vector<uint8_t> memory(65536);
    int frame = 0;
    for (auto _ : state) {
        mode_x_pixels_plain(memory.data(), frame++);
        benchmark::DoNotOptimize(memory.data());
    }
}
BENCHMARK(BM_PixelsPlainIntoMemory);

void BM_PixelsHookedIntoWindow(benchmark::State &state) {
    unchained();
    int frame = 0;
    for (auto _ : state) {
        mode_x_pixels_hooked(vga_memory(), frame++);
        benchmark::DoNotOptimize(vga_memory());
    }
    state.SetLabel("vs BM_PixelsPlainIntoMemory");
}
BENCHMARK(BM_PixelsHookedIntoWindow);

}  // namespace
