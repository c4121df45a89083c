// The cost of the beam: one refresh scanned row by row as a program's bus
// accesses pass (one every bus cycle, 25 dots, as on the virtual clock),
// against a memcpy of the 64000 bytes of one picture in the same run:
//   - the demo's frame, the DAC left alone: one palette;
//   - a raster-bar frame: colour 0 written anew before each of the 400
//     lines (400 palette changes; each row shows the one at its first line).
// And the hand-over of a refresh to a monitor with no display, the way the
// demo's waits make the beam take it: row 0 at the picture's start, the
// other 199 at once when the picture becomes whole. The program stores one
// byte a refresh, after row 0 was taken: into row 100, so the refresh is
// handed over as video memory itself, or into row 0, so it is handed over
// as the beam's copy (the monitor's work is the same: one changed byte).
// Caches are warm here, as the loop runs without a pause; in the demo,
// which sleeps between the two wakes, they are cold and a copy of the
// screen costs several times more.
// bench/ratios.py prints each one's ratio to the baseline its label names.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "device/dac.h"
#include "device/timing.h"
#include "core/monitor.h"
#include "core/scan_out.h"

namespace {

using namespace vga;

constexpr uint64_t kBusCycle = 25;

// The demo's off-screen screen after 45 frames: red, yellow and green rows.
std::vector<uint8_t> demo_screen() {
    std::vector<uint8_t> s(65536, 0);
    for (int y = 119; y < 200; y++) std::memset(&s[(size_t)y * kMode13Width + 4], y % 2 ? 4 : 14, 313);
    return s;
}

// A copy this long is a `rep movsb` in glibc, which on some processors runs
// many times slower when the destination lies within a few dozen bytes of
// the source modulo 4 KiB (16 times on the machine this was measured on, the
// two vectors allocated one after the other landing 16 bytes apart so). The
// destination is put half a page off the source, so that the floor is the
// copy's and not that accident's.
void BM_memcpy_64000(benchmark::State &state) {
    const std::vector<uint8_t> from = demo_screen();
    std::vector<uint8_t> block(kMode13Pixels + 4096);
    const uintptr_t apart = ((uintptr_t)block.data() - (uintptr_t)from.data()) % 4096;
    uint8_t *to = block.data() + (2048 + 4096 - apart) % 4096;
    for (auto _ : state) {
        std::memcpy(to, from.data(), kMode13Pixels);
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memcpy_64000);

// One refresh's worth of accesses, each telling the beam the time; the
// refresh made whole is taken (as the monitor would be handed it).
template <class EachLine>
void scan_refreshes(benchmark::State &state, EachLine each_line) {
    const std::vector<uint8_t> memory = demo_screen();
    Dac dac;
    ScanOut scan;
    uint64_t t = kDotsPerFrame, shown = 0;
    for (auto _ : state) {
        const uint64_t end = t + kDotsPerFrame;
        uint64_t next_line = t;
        for (; t < end; t += kBusCycle) {
            if (t >= next_line) {
                each_line(dac, (int)((next_line % kDotsPerFrame) / kDotsPerLine));
                next_line += kDotsPerLine;
            }
            if (t >= scan.due())
                scan.advance(t, ScanSource{memory.data(), dac, 0, true}, [&](const Picture &p, uint64_t) {
                    benchmark::DoNotOptimize(p.pixels);
                    shown++;
                });
        }
    }
    state.counters["refreshes_shown"] = (double)shown;
    state.SetLabel("vs BM_memcpy_64000");
}

void BM_scan_demo_refresh(benchmark::State &state) {
    scan_refreshes(state, [](Dac &, int) {});
}
BENCHMARK(BM_scan_demo_refresh);

void BM_scan_raster_bars_refresh(benchmark::State &state) {
    scan_refreshes(state, [](Dac &dac, int line) {
        if (line >= 400) return;
        dac.set_write_index(0);
        dac.write_data((uint8_t)(line & 63));
        dac.write_data((uint8_t)(line >> 3 & 63));
        dac.write_data(20);
    });
}
BENCHMARK(BM_scan_raster_bars_refresh);

// One refresh a loop: the two wakes, the byte stored in between at `row`.
void hand_over_refreshes(benchmark::State &state, int row) {
    std::vector<uint8_t> memory = demo_screen();
    Dac dac;
    ScanOut scan;
    Monitor monitor(nullptr, nullptr);
    uint64_t t = kDotsPerFrame, shown = 0, direct = 0;
    const auto take = [&](uint64_t at) {
        scan.advance(at, ScanSource{memory.data(), dac, 0, true}, [&](const Picture &p, uint64_t began) {
            monitor.refresh(p, began);
            shown++;
            direct += p.pixels == memory.data();
        });
    };
    uint8_t stored = 0;
    for (auto _ : state) {
        take(t);
        memory[(size_t)row * kMode13Width + 160] = ++stored;
        take(t + (uint64_t)(kMode13Height - 1) * ScanOut::kDotsPerRow);
        t += kDotsPerFrame;
    }
    state.counters["refreshes_shown"] = (double)shown;
    state.counters["as_video_memory"] = (double)direct;
}

void BM_hand_over_copied_refresh(benchmark::State &state) {
    hand_over_refreshes(state, 0);
    state.SetLabel("vs BM_memcpy_64000");
}
BENCHMARK(BM_hand_over_copied_refresh);

void BM_hand_over_refresh_as_video_memory(benchmark::State &state) {
    hand_over_refreshes(state, 100);
    state.SetLabel("vs BM_hand_over_copied_refresh BM_memcpy_64000");
}
BENCHMARK(BM_hand_over_refresh_as_video_memory);

}  // namespace
