// Filled boxes and sprite puts against the C library's block operations on
// the same bytes: FillBox of the whole screen against one 64000-byte memset,
// the four puts of a 64x64 sprite against 64 row copies of 64 bytes. A
// benchmark's label names its baselines; bench/ratios.py prints the ratios.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "VGALIB.h"

namespace {

constexpr int kSide = 64;
constexpr int16_t kX = 128, kY = 68;   // wholly on the screen: no clipping to do

// A ball: colour 0 outside a disc, as a typical masked sprite has in its
// corners (about a fifth of its pixels).
std::vector<uint8_t> ball_sprite() {
    std::vector<uint8_t> s{kSide, kSide};
    for (int j = 0; j < kSide; j++)
        for (int i = 0; i < kSide; i++) {
            const int dx = 2 * i + 1 - kSide, dy = 2 * j + 1 - kSide;
            s.push_back(dx * dx + dy * dy <= kSide * kSide ? (uint8_t)(1 + (i ^ j) % 255) : 0);
        }
    return s;
}

struct Scene {
    std::vector<uint8_t> screen = std::vector<uint8_t>(64000, 1);
    std::vector<uint8_t> sprite = ball_sprite();
};

void BM_memset_64000(benchmark::State &state) {
    Scene s;
    for (auto _ : state) {
        memset(s.screen.data(), 5, 64000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memset_64000);

void BM_FillBox_whole_screen(benchmark::State &state) {
    Scene s;
    for (auto _ : state) {
        FillBox(0, 0, 320, 200, 5, s.screen.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("vs BM_memset_64000");
}
BENCHMARK(BM_FillBox_whole_screen);

// The sprite's bytes moved with no per-row work beyond the copy itself.
void BM_memcpy_64_rows_of_64(benchmark::State &state) {
    Scene s;
    for (auto _ : state) {
        const uint8_t *from = s.sprite.data() + 2;
        uint8_t *to = s.screen.data() + kY * 320 + kX;
        for (int j = 0; j < kSide; j++, from += kSide, to += 320) memcpy(to, from, kSide);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memcpy_64_rows_of_64);

// Partly off the screen: a quarter of the sprite hangs over the left edge
// and a quarter over the bottom.
constexpr int16_t kClippedX = -kSide / 4, kClippedY = 200 - kSide * 3 / 4;

template <typename Put>
void run_put(benchmark::State &state, Put put, const char *label, int16_t x = kX, int16_t y = kY) {
    Scene s;
    for (auto _ : state) {
        put(x, y, s.sprite.data(), s.screen.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(label);
}

void BM_PutSprite_64x64(benchmark::State &state) {
    run_put(state, PutSprite, "vs BM_memcpy_64_rows_of_64");
}
BENCHMARK(BM_PutSprite_64x64);

void BM_PutSpriteMul4_64x64(benchmark::State &state) {
    run_put(state, PutSpriteMul4, "vs BM_memcpy_64_rows_of_64");
}
BENCHMARK(BM_PutSpriteMul4_64x64);

// The same copies the other way, from the screen into the sprite.
void BM_memcpy_64_rows_of_64_from_screen(benchmark::State &state) {
    Scene s;
    for (auto _ : state) {
        const uint8_t *from = s.screen.data() + kY * 320 + kX;
        uint8_t *to = s.sprite.data() + 2;
        for (int j = 0; j < kSide; j++, from += 320, to += kSide) memcpy(to, from, kSide);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_memcpy_64_rows_of_64_from_screen);

// GetSprite's row copies run the other way, from the screen into the sprite.
void BM_GetSprite_64x64(benchmark::State &state) {
    Scene s;
    for (auto _ : state) {
        GetSprite(kX, kY, kSide, kSide, s.screen.data(), s.sprite.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel("vs BM_memcpy_64_rows_of_64_from_screen");
}
BENCHMARK(BM_GetSprite_64x64);

void BM_PutSpriteMask_64x64(benchmark::State &state) {
    run_put(state, PutSpriteMask, "vs BM_memcpy_64_rows_of_64");
}
BENCHMARK(BM_PutSpriteMask_64x64);

void BM_PutSpriteClipMask_64x64(benchmark::State &state) {
    run_put(state, PutSpriteClipMask, "vs BM_memcpy_64_rows_of_64");
}
BENCHMARK(BM_PutSpriteClipMask_64x64);

void BM_PutSpriteClipMask_64x64_partly_off(benchmark::State &state) {
    run_put(state, PutSpriteClipMask, "vs BM_memcpy_64_rows_of_64",
            kClippedX, kClippedY);
}
BENCHMARK(BM_PutSpriteClipMask_64x64_partly_off);

// Each masked put on each path the library has, so that the run-time choice
// can be seen to pay.
template <typename Mask>
void run_mask_rect(benchmark::State &state, Mask mask) {
    Scene s;
    for (auto _ : state) {
        mask(s.screen.data(), kY * 320 + kX, s.sprite.data() + 2, kSide, kSide, kSide);
        benchmark::ClobberMemory();
    }
    state.SetLabel("vs BM_memcpy_64_rows_of_64");
}

void BM_MaskRect_plain_64x64(benchmark::State &state) { run_mask_rect(state, vgalib_detail::MaskRectPlain); }
BENCHMARK(BM_MaskRect_plain_64x64);

#if VGALIB_X86_SIMD
void BM_MaskRect_sse2_64x64(benchmark::State &state) { run_mask_rect(state, vgalib_detail::MaskRectSse2); }
BENCHMARK(BM_MaskRect_sse2_64x64);

void BM_MaskRect_avx2_64x64(benchmark::State &state) {
    if (!vgalib_detail::HasAvx2()) {
        state.SkipWithError("no AVX2 on this processor");
        return;
    }
    run_mask_rect(state, vgalib_detail::MaskRectAvx2);
}
BENCHMARK(BM_MaskRect_avx2_64x64);
#endif


}  // namespace
