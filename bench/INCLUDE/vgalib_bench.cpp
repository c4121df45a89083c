// The demo's frame and the whole-screen operations, each against the C
// library's own block fill or move of 64000 bytes. A benchmark's label names
// the baseline it is compared with; bench/ratios.py prints the ratios.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "VGALIB.h"

namespace {

struct Screens {
    std::vector<uint8_t> a = std::vector<uint8_t>(64000, 1);
    std::vector<uint8_t> b = std::vector<uint8_t>(64000, 2);
};

void BM_memset_64000(benchmark::State &state) {
    Screens s;
    for (auto _ : state) {
        memset(s.a.data(), 0, 64000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memset_64000);

void BM_memcpy_64000(benchmark::State &state) {
    Screens s;
    for (auto _ : state) {
        memcpy(s.b.data(), s.a.data(), 64000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memcpy_64000);

void BM_Cls(benchmark::State &state) {
    Screens s;
    for (auto _ : state) {
        Cls(s.a.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("vs BM_memset_64000");
}
BENCHMARK(BM_Cls);

void BM_Flip(benchmark::State &state) {
    Screens s;
    for (auto _ : state) {
        Flip(s.a.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("vs BM_memcpy_64000");
}
BENCHMARK(BM_Flip);

void BM_FlipTo(benchmark::State &state) {
    Screens s;
    for (auto _ : state) {
        FlipTo(s.a.data(), s.b.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("vs BM_memcpy_64000");
}
BENCHMARK(BM_FlipTo);

// One frame of the demo without its retrace wait: three lines and a Flip.
void BM_DemoFrame(benchmark::State &state) {
    Screens s;
    int16_t k = 0;
    for (auto _ : state) {
        Line(4, (int16_t)(199 + k), 316, (int16_t)(199 + k), 4, s.a.data());
        Line(4, (int16_t)(198 + k), 316, (int16_t)(198 + k), 14, s.a.data());
        Line(4, (int16_t)(197 + k), 316, (int16_t)(197 + k), 2, s.a.data());
        Flip(s.a.data());
        benchmark::ClobberMemory();
        k = (int16_t)(k - 2);
        if (k == -80) k = 0;
    }
    state.SetLabel("vs BM_memcpy_64000");
}
BENCHMARK(BM_DemoFrame);

}  // namespace
