// Which row of a refresh a change lands in: a row is taken when the beam
// begins it, so a change made anywhere inside a row (its first dot, its
// middle, its last) shows from the next row on, never in the row the beam
// is drawing.
#include <gtest/gtest.h>

#include <vector>

#include "contracts/picture.h"
#include "core/scan_out.h"
#include "device/dac.h"
#include "device/timing.h"

namespace {

using namespace vga;

uint64_t row_start(uint64_t refresh, int y) { return refresh_time(refresh) + (uint64_t)y * ScanOut::kDotsPerRow; }

TEST(ScanOutRows, AChangeInsideARowShowsFromTheNextRow) {
    constexpr int kRow = 10;
    for (const uint64_t into : {(uint64_t)0, (uint64_t)1, ScanOut::kDotsPerRow / 2 - 1, ScanOut::kDotsPerRow / 2,
                                ScanOut::kDotsPerRow / 2 + 1, ScanOut::kDotsPerRow - 1}) {
        SCOPED_TRACE(into);
        std::vector<uint8_t> memory(65536, 0);
        Dac dac;
        uint8_t border = 1;
        ScanOut scan;
        std::vector<uint8_t> borders;
        const auto at = [&](uint64_t t) {
            scan.advance(t, ScanSource{memory.data(), dac, border, true}, [&](const Picture &p, uint64_t) {
                borders.clear();
                for (int y = 0; y < kMode13Height; y++) borders.push_back(p.border_of(y));
            });
        };
        at(row_start(0, 0));
        at(row_start(0, kRow) + into);   // the access that makes the change
        border = 2;
        at(row_start(1, 0));             // the refresh made whole
        ASSERT_EQ(borders.size(), (size_t)kMode13Height);
        EXPECT_EQ(borders[kRow], 1);
        EXPECT_EQ(borders[kRow + 1], 2);
        EXPECT_EQ(borders[kMode13Height - 1], 2);
    }
}

}  // namespace
