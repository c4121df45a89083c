// The beam's hand-over: the picture given to the monitor when a refresh is
// made whole is what the beam scanned row by row, whether it is the beam's
// copy or, for a refresh that shows video memory as it stands, video
// memory itself.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "device/dac.h"
#include "device/timing.h"
#include "contracts/picture.h"
#include "core/scan_out.h"

namespace {

using namespace vga;

// Every byte value, in every row at a different place.
std::vector<uint8_t> patterned_memory() {
    std::vector<uint8_t> m(65536);
    for (size_t i = 0; i < m.size(); i++) m[i] = (uint8_t)(i + i / kMode13Width * 3);
    return m;
}

uint64_t row_start(uint64_t refresh, int y) { return refresh_time(refresh) + (uint64_t)y * ScanOut::kDotsPerRow; }

// A beam whose refresh 0 was scanned and handed over; the tests scan
// refresh 1 on, each bus access a call of at().
struct Beam {
    std::vector<uint8_t> memory = patterned_memory();
    Dac dac;
    uint8_t border = 1;
    ScanOut scan;
    FrameCopy shown;                       // the last picture handed over, copied then
    const uint8_t *shown_pixels = nullptr; // and where its pixels were
    int handed = 0;

    Beam() {
        at(row_start(0, 0));
        at(row_start(0, kMode13Height - 1));
        handed = 0;
    }
    void at(uint64_t t) {
        scan.advance(t, ScanSource{memory.data(), dac, border, true}, [&](const Picture &p, uint64_t) {
            shown_pixels = p.pixels;
            shown.assign(p);
            handed++;
        });
    }
    bool handed_memory() const { return shown_pixels == memory.data(); }
};

TEST(ScanOutHandOver, ARefreshMadeWholeAtOneTakeIsHandedOverAsVideoMemory) {
    // Row 0 taken as the refresh begins, the rest at once (a program that
    // sleeps through the picture); or all of it at once.
    for (bool row_0_early : {true, false}) {
        Beam b;
        if (row_0_early) b.at(row_start(1, 0));
        b.at(row_start(1, kMode13Height - 1));
        ASSERT_EQ(b.handed, 1) << row_0_early;
        EXPECT_TRUE(b.handed_memory()) << row_0_early;
        EXPECT_EQ(b.scan.picture().pixels, b.memory.data()) << row_0_early;
        EXPECT_EQ(std::memcmp(b.shown.pixels.data(), b.memory.data(), kMode13Pixels), 0) << row_0_early;
        EXPECT_TRUE(b.shown.picture().one_palette()) << row_0_early;
        EXPECT_EQ(b.shown.border, 1) << row_0_early;
    }
}

// Rows taken before the refresh is whole show what video memory held then,
// however little of them changed since; a change in a row not yet taken
// shows.
TEST(ScanOutHandOver, RowsTakenEarlyKeepWhatTheyShowedWhenTaken) {
    struct Case {
        int early_rows;   // taken before the refresh is whole
        int row, column;  // the byte changed after them
        bool as_memory;   // the refresh is still handed over as video memory
    } cases[] = {
        {1, 0, 0, false},     {1, 0, 319, false},  {120, 119, 319, false},
        {120, 0, 0, false},   {120, 120, 0, true}, {1, 199, 319, true},
    };
    for (const Case &c : cases) {
        Beam b;
        b.at(row_start(1, 0));
        b.at(row_start(1, c.early_rows - 1));
        const std::vector<uint8_t> before = b.memory;
        b.memory[(size_t)c.row * kMode13Width + (size_t)c.column] ^= 0x80;
        b.at(row_start(1, kMode13Height - 1));
        const std::string where = std::to_string(c.early_rows) + " early rows, changed at row " +
                                  std::to_string(c.row) + " column " + std::to_string(c.column);
        ASSERT_EQ(b.handed, 1) << where;
        EXPECT_EQ(b.handed_memory(), c.as_memory) << where;
        for (int y = 0; y < kMode13Height; y++) {
            const uint8_t *want = (y < c.early_rows ? before : b.memory).data() + (size_t)y * kMode13Width;
            ASSERT_EQ(std::memcmp(b.shown.pixels.data() + (size_t)y * kMode13Width, want, kMode13Width), 0) << where << ": row " << y;
        }
    }
}

// After a refresh handed over as video memory, the beam's copy holds only
// the rows taken early: the next refresh that needs the copy still shows
// every row as it was when taken.
TEST(ScanOutHandOver, TheCopyAfterARefreshHandedOverAsVideoMemoryIsWhole) {
    Beam b;
    b.at(row_start(1, 0));
    b.at(row_start(1, kMode13Height - 1));
    ASSERT_TRUE(b.handed_memory());
    for (uint8_t &v : b.memory) v = (uint8_t)(v + 1);
    b.at(row_start(2, 0));
    const std::vector<uint8_t> row_0_taken = b.memory;
    b.memory[5] = (uint8_t)(b.memory[5] + 1);
    b.at(row_start(2, kMode13Height - 1));
    ASSERT_EQ(b.handed, 2);
    EXPECT_FALSE(b.handed_memory());
    EXPECT_EQ(std::memcmp(b.shown.pixels.data(), row_0_taken.data(), kMode13Width), 0);
    EXPECT_EQ(std::memcmp(b.shown.pixels.data() + kMode13Width, b.memory.data() + kMode13Width, kMode13Pixels - kMode13Width), 0);
}

// The pel mask applies to the rows taken while it stood, whatever the mask
// of the take that makes the refresh whole.
TEST(ScanOutHandOver, ThePelMaskStillMasks) {
    struct Case {
        bool row_0_early;
        uint8_t early_mask, whole_mask;
    } cases[] = {{false, 0xFF, 0x0F}, {true, 0x0F, 0x0F}, {true, 0xFF, 0x0F}, {true, 0x0F, 0xFF}};
    for (const Case &c : cases) {
        Beam b;
        int taken = 0;
        if (c.row_0_early) {
            b.dac.set_mask(c.early_mask);
            b.at(row_start(1, 0));
            taken = 1;
        }
        b.dac.set_mask(c.whole_mask);
        b.at(row_start(1, kMode13Height - 1));
        const std::string which = std::to_string(c.row_0_early) + " " + std::to_string(c.early_mask) + " " +
                                  std::to_string(c.whole_mask);
        ASSERT_EQ(b.handed, 1) << which;
        EXPECT_FALSE(b.handed_memory()) << which;
        for (int i = 0; i < kMode13Pixels; i++) {
            const uint8_t mask = i < taken * kMode13Width ? c.early_mask : c.whole_mask;
            ASSERT_EQ(b.shown.pixels[(size_t)i], b.memory[(size_t)i] & mask) << which << ": pixel " << i;
        }
    }
}

// A palette or border changed after row 0 was taken: row 0 keeps its own,
// the rest show the new ones, and the pixels are still video memory's.
TEST(ScanOutHandOver, APaletteOrBorderChangedMidScanStillGivesRowsTheirOwn) {
    Beam b;
    const uint8_t old_red = b.dac.entries()[5][0];
    b.at(row_start(1, 0));
    b.dac.set_write_index(5);
    for (uint8_t v : {(uint8_t)(old_red ^ 0x20), (uint8_t)7, (uint8_t)9}) b.dac.write_data(v);
    b.border = 2;
    b.at(row_start(1, kMode13Height - 1));
    ASSERT_EQ(b.handed, 1);
    EXPECT_TRUE(b.handed_memory());
    const Picture p = b.shown.picture();
    ASSERT_FALSE(p.one_palette());
    EXPECT_EQ(p.palette(0)[5][0], old_red);
    EXPECT_EQ(p.border_of(0), 1);
    for (int y : {1, 100, 199}) {
        EXPECT_EQ(p.palette(y)[5][0], old_red ^ 0x20) << y;
        EXPECT_EQ(p.border_of(y), 2) << y;
    }
    EXPECT_EQ(std::memcmp(p.pixels, b.memory.data(), kMode13Pixels), 0);
}

}  // namespace
