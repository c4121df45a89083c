// The palette transfers through the adapter, each against the same bytes
// moved one Outportb at a time. A benchmark's label names the baseline it is
// compared with; bench/ratios.py prints the ratios.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include "PALETTE.h"

namespace {

// Headless and on the virtual clock, before the adapter starts on the first
// port access: the figures are the adapter's and the library's work alone.
const bool kHeadless = (setenv("VGA_DISPLAY", "none", 1), setenv("VGA_CLOCK", "virtual", 1),
                        unsetenv("VGA_RECORD"), true);

struct Buffer {
    uint8_t bytes[768];
    Buffer() {
        for (int i = 0; i < 768; i++) bytes[i] = (uint8_t)(i % 64);
    }
};

void BM_SetPalOneByteAtATime(benchmark::State &state) {
    Buffer p;
    for (auto _ : state) {
        Outportb(0x3C8, 0);
        for (int i = 0; i < 768; i++) Outportb(0x3C9, p.bytes[i]);
    }
}
BENCHMARK(BM_SetPalOneByteAtATime);

void BM_SetPal(benchmark::State &state) {
    Buffer p;
    for (auto _ : state) SetPal(p.bytes);
    state.SetLabel("vs BM_SetPalOneByteAtATime");
}
BENCHMARK(BM_SetPal);

void BM_GetPalOneByteAtATime(benchmark::State &state) {
    Buffer p;
    for (auto _ : state) {
        Outportb(0x3C7, 0);
        for (int i = 0; i < 768; i++) p.bytes[i] = Inportb(0x3C9);
        benchmark::DoNotOptimize(p.bytes);
    }
}
BENCHMARK(BM_GetPalOneByteAtATime);

void BM_GetPal(benchmark::State &state) {
    Buffer p;
    for (auto _ : state) {
        GetPal(p.bytes);
        benchmark::DoNotOptimize(p.bytes);
    }
    state.SetLabel("vs BM_GetPalOneByteAtATime");
}
BENCHMARK(BM_GetPal);

// 1024 single writes, the index written anew before every entry.
void BM_DelPal(benchmark::State &state) {
    for (auto _ : state) DelPal(0);
    state.SetLabel("vs BM_SetPalOneByteAtATime");
}
BENCHMARK(BM_DelPal);

}  // namespace
