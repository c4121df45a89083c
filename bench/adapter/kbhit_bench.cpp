// A loop that works between key polls, on the real clock, against the same
// loop calling a plain function in place of kbhit: about 100 ns, 1 us and
// 10 us of work per poll. And the entry points' lock, uncontended: the pair
// of lock and unlock on its own, and a port write through the entry point
// against the same write made on the machine directly.
// bench/ratios.py prints each one's ratio to the baseline its label names.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <mutex>

#include <conio.h>
#include <vga/adapter.h>

#include "adapter_instance.h"

namespace {

// The adapter reads its settings when it starts, at the first call.
const bool g_settings = [] {
    setenv("VGA_DISPLAY", "none", 1);
    setenv("VGA_CLOCK", "real", 1);
    unsetenv("VGA_KEY_AFTER");
    unsetenv("VGA_RECORD");
    unsetenv("VGA_STATS");
    return true;
}();

// A chain of dependent multiplications: work that stays in registers, as a
// fractal's or a simulation's does, and that the compiler cannot drop.
__attribute__((noinline)) uint64_t work(uint64_t steps, uint64_t x) {
    for (uint64_t i = 0; i < steps; i++) x = x * 6364136223846793005u + 1442695040888963407u;
    return x;
}

// How many steps take `ns` nanoseconds on this machine.
uint64_t steps_for(double ns) {
    static const double ns_per_step = [] {
        const uint64_t n = 50000000;
        const auto a = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(work(n, 1));
        const auto b = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::nano>(b - a).count() / (double)n;
    }();
    return (uint64_t)(ns / ns_per_step + 0.5);
}

__attribute__((noinline)) int plain_poll() {
    benchmark::ClobberMemory();
    return 0;
}

void in_graphics_mode() {
    VgaRegs r{};
    r.al = 0x13;
    vga_int10(&r);   // refreshes are scanned, as in a program that draws
}

void BM_WorkThenPlainCall(benchmark::State &state) {
    in_graphics_mode();
    const uint64_t steps = steps_for((double)state.range(0));
    uint64_t x = 1;
    for (auto _ : state) {
        x = work(steps, x);
        if (plain_poll()) break;
    }
    benchmark::DoNotOptimize(x);
}

void BM_WorkThenKbhit(benchmark::State &state) {
    in_graphics_mode();
    const uint64_t steps = steps_for((double)state.range(0));
    uint64_t x = 1;
    for (auto _ : state) {
        x = work(steps, x);
        if (kbhit()) break;
    }
    benchmark::DoNotOptimize(x);
    state.SetLabel("vs BM_WorkThenPlainCall/" + std::to_string(state.range(0)));
}

BENCHMARK(BM_WorkThenPlainCall)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_WorkThenKbhit)->Arg(100)->Arg(1000)->Arg(10000);

// A loop that does nothing but poll: kbhit's own cost, on the quick path.
void BM_PlainCall(benchmark::State &state) {
    for (auto _ : state) benchmark::DoNotOptimize(plain_poll());
}

void BM_KbhitAlone(benchmark::State &state) {
    in_graphics_mode();
    for (auto _ : state) benchmark::DoNotOptimize(kbhit());
    state.SetLabel("vs BM_PlainCall");
}

BENCHMARK(BM_PlainCall);
BENCHMARK(BM_KbhitAlone);

// The lock the entry points hold, uncontended.
void BM_LockAndUnlock(benchmark::State &state) {
    static std::recursive_mutex lock;
    for (auto _ : state) {
        lock.lock();
        benchmark::ClobberMemory();
        lock.unlock();
    }
    state.SetLabel("vs BM_PlainCall");
}

BENCHMARK(BM_LockAndUnlock);

// A port write on the machine itself, without the entry point's lock.
void BM_PortWriteOnTheMachine(benchmark::State &state) {
    vga::Machine &m = vga::machine();
    for (auto _ : state) m.out(0x3C8, 0);
}

void BM_PortWriteThroughTheEntryPoint(benchmark::State &state) {
    for (auto _ : state) vga_outb(0x3C8, 0);
    state.SetLabel("vs BM_PortWriteOnTheMachine");
}

BENCHMARK(BM_PortWriteOnTheMachine);
BENCHMARK(BM_PortWriteThroughTheEntryPoint);

}  // namespace
