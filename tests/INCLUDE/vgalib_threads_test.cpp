// The loaders in several threads at once, each on a file of its own: no
// crash, each decodes its own file every time, and the globals end as the
// last loader to finish left them. Built into the library tests (run under
// AddressSanitizer in CI) and on its own under ThreadSanitizer
// (tests/INCLUDE/tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "VGALIB.h"
#include "support/pcx_file.h"

namespace {

constexpr int kLoadsPerThread = 300;

Bytes Pixels(size_t n, unsigned seed) {
    Bytes p(n);
    for (size_t i = 0; i < n; i++) p[i] = (uint8_t)(i % 97 < 40 ? 0xC0 + seed : (i * seed) >> 3);
    return p;
}

Bytes HeaderOf(const Bytes &file) { return Bytes(file.begin(), file.begin() + 128); }

Bytes HeadBytes() {
    const auto *p = reinterpret_cast<const uint8_t *>(&PcxHead);
    return Bytes(p, p + sizeof PcxHead);
}

// Runs each job `kLoadsPerThread` times in a thread of its own, all at once;
// a job returns false when its load gave the wrong bytes.
int FailuresRunningAtOnce(const std::vector<std::function<bool()>> &jobs) {
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (const auto &job : jobs)
        threads.emplace_back([&, job] {
            ready++;
            while (ready.load() < (int)jobs.size()) {
            }
            for (int k = 0; k < kLoadsPerThread; k++)
                if (!job()) failures++;
        });
    for (std::thread &t : threads) t.join();
    return failures.load();
}

TEST(LoadersInThreads, TwoPicturesAtOnceEachDecodeTheirOwnFile) {
    ScratchDir dir;
    const Bytes wide_pixels = Pixels(64000, 3), small_pixels = Pixels(7 * 5, 11);
    Bytes other_palette(768);
    for (size_t i = 0; i < other_palette.size(); i++) other_palette[i] = (uint8_t)(255 - i % 256);
    const Bytes wide = PcxFile(320, 200, wide_pixels, RampPalette());
    const Bytes small = PcxFile(7, 5, small_pixels, other_palette);  // lines padded to 8
    const std::string wide_file = dir.Write("wide.pcx", wide), small_file = dir.Write("small.pcx", small);

    const auto load_wide = [&] {
        Bytes where(64000), palette(768);
        return GetPcx(wide_file.c_str(), where.data(), palette.data(), 0) == 1 && where == wide_pixels &&
               palette == DividedBy4(RampPalette());
    };
    const auto load_small = [&] {
        Bytes where(35), palette(768);
        return GetPcx(small_file.c_str(), where.data(), palette.data(), 0, where.size()) == 1 &&
               where == small_pixels && palette == DividedBy4(other_palette);
    };
    EXPECT_EQ(FailuresRunningAtOnce({load_wide, load_small}), 0);

    const Bytes head = HeadBytes();
    EXPECT_TRUE(head == HeaderOf(wide) || head == HeaderOf(small));
    EXPECT_NE(Fp, nullptr);
}

TEST(LoadersInThreads, EveryLoaderAndAFailingOpenAtOnce) {
    ScratchDir dir;
    const Bytes sprite_pixels = Pixels(324, 5), screen = Pixels(64000, 9);
    const Bytes sprite = PcxFile(18, 18, sprite_pixels, RampPalette());
    const std::string sprite_file = dir.Write("sprite.pcx", sprite), raw_file = dir.Write("screen.raw", screen);
    const std::string missing = dir.path() + "/no such file";

    const auto load_sprite = [&] {
        Bytes where(324), palette(768);
        return GetSpritePcx(sprite_file.c_str(), where.data(), palette.data(), 0) == 1 && where == sprite_pixels &&
               palette == DividedBy4(RampPalette());
    };
    const auto load_raw = [&] {
        Bytes where(64000);
        return GetRaw(raw_file.c_str(), where.data(), 0) == 1 && where == screen;
    };
    const auto load_missing = [&] {
        Bytes where(64000, 7), palette(768, 7);
        return GetPcx(missing.c_str(), where.data(), palette.data(), 0) == 0 && where == Bytes(64000, 7) &&
               palette == Bytes(768, 7);
    };
    EXPECT_EQ(FailuresRunningAtOnce({load_sprite, load_raw, load_missing, load_sprite}), 0);
    EXPECT_EQ(HeadBytes(), HeaderOf(sprite));  // the only header any of them read
}

}  // namespace
