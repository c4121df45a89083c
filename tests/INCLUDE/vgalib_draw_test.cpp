// Pixels, runs, lines and whole-screen operations, drawn into screens of the
// test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "VGALIB.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

struct Screen {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(64000, 0);
    uint8_t *data() { return bytes.data(); }
    uint8_t at(int x, int y) const { return bytes[y * 320 + x]; }
};

// A line is a chain of 8-connected pixels walked from (x1, y1), so its
// exact pixel set, listed from the first end, pins down its plotting order.
struct LineCase {
    int x1, y1, x2, y2;
    Points order;
};

class LineOrder : public testing::TestWithParam<LineCase> {};

// A case named by its ends: "From0_0To3_1", "From0_0ToMinus4_0".
std::string line_name(const LineCase &c) {
    auto n = [](int v) { return v < 0 ? "Minus" + std::to_string(-v) : std::to_string(v); };
    return "From" + n(c.x1) + "_" + n(c.y1) + "To" + n(c.x2) + "_" + n(c.y2);
}
void PrintTo(const LineCase &c, std::ostream *os) { *os << line_name(c); }

TEST_P(LineOrder, SetsExactlyTheWalkedPixels) {
    const LineCase &c = GetParam();
    const int ox = 10, oy = 10;   // room for lines that walk left or up
    Screen s;
    Line((int16_t)(c.x1 + ox), (int16_t)(c.y1 + oy), (int16_t)(c.x2 + ox), (int16_t)(c.y2 + oy), 9, s.data());
    Screen expected;
    for (auto [x, y] : c.order) expected.bytes[(y + oy) * 320 + x + ox] = 9;
    EXPECT_EQ(s.bytes, expected.bytes);
    EXPECT_EQ(c.order.front(), std::make_pair(c.x1, c.y1));
    EXPECT_EQ(c.order.back(), std::make_pair(c.x2, c.y2));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineOrder,
    testing::Values(LineCase{0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
                    LineCase{3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
                    LineCase{0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
                    LineCase{0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
                    LineCase{2, 1, 0, 0, {{2, 1}, {1, 0}, {0, 0}}},
                    LineCase{0, 0, 5, 5, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
                    LineCase{4, 4, 4, 4, {{4, 4}}},
                    LineCase{0, 0, -4, 0, {{0, 0}, {-1, 0}, {-2, 0}, {-3, 0}, {-4, 0}}},
                    LineCase{0, 0, 0, -3, {{0, 0}, {0, -1}, {0, -2}, {0, -3}}}),
    [](const testing::TestParamInfo<LineCase> &line_info) { return line_name(line_info.param); });

}  // namespace

namespace {

TEST(Line, DemoRowIsExactly313Pixels) {
    Screen s;
    Line(4, 199, 316, 199, 4, s.data());
    for (int x = 0; x < 320; x++) EXPECT_EQ(s.at(x, 199), (x >= 4 && x <= 316) ? 4 : 0) << x;
    int set = 0;
    for (uint8_t b : s.bytes) set += b != 0;
    EXPECT_EQ(set, 313);
}

TEST(Line, LongShallowLineKeepsItsEndsAndLength) {
    // 319 across, 7 down: x-major, one pixel per column.
    Screen s;
    Line(0, 3, 319, 10, 5, s.data());
    EXPECT_EQ(s.at(0, 3), 5);
    EXPECT_EQ(s.at(319, 10), 5);
    for (int x = 0; x < 320; x++) {
        int in_column = 0;
        for (int y = 0; y < 200; y++) in_column += s.at(x, y) == 5;
        EXPECT_EQ(in_column, 1) << x;
    }
}

TEST(Pixels, PutThenGetAtEveryCorner) {
    Screen s;
    for (auto [x, y] : Points{{0, 0}, {319, 0}, {0, 199}, {319, 199}, {160, 100}}) {
        PutPixel((int16_t)x, (int16_t)y, (uint8_t)(x + y), s.data());
        EXPECT_EQ(GetPixel((int16_t)x, (int16_t)y, s.data()), (uint8_t)(x + y));
        EXPECT_EQ(s.bytes[y * 320 + x], (uint8_t)(x + y));
    }
}

TEST(Runs, HorizontalAndVerticalSetTheirPixelsOnly) {
    Screen s;
    LineH(10, 20, 5, 3, s.data());
    LineV(100, 50, 4, 6, s.data());
    Screen expected;
    for (int x = 10; x < 15; x++) expected.bytes[20 * 320 + x] = 3;
    for (int y = 50; y < 54; y++) expected.bytes[y * 320 + 100] = 6;
    EXPECT_EQ(s.bytes, expected.bytes);
}

TEST(Runs, LengthZeroDrawsNothing) {
    Screen s;
    LineH(10, 20, 0, 3, s.data());
    LineV(10, 20, 0, 3, s.data());
    EXPECT_EQ(s.bytes, Screen().bytes);
}

TEST(Runs, FullRowAndFullColumn) {
    Screen s;
    LineH(0, 199, 320, 1, s.data());
    LineV(319, 0, 200, 2, s.data());
    for (int x = 0; x < 319; x++) EXPECT_EQ(s.at(x, 199), 1);
    for (int y = 0; y < 200; y++) EXPECT_EQ(s.at(319, y), 2);
}

TEST(WholeScreen, ClsFlipToAndFlip) {
    Screen a, b;
    for (int i = 0; i < 64000; i++) a.bytes[i] = (uint8_t)(i * 7 + i / 320);
    const std::vector<uint8_t> original = a.bytes;
    FlipTo(a.data(), b.data());
    EXPECT_EQ(b.bytes, original);
    EXPECT_EQ(a.bytes, original);

    Flip(a.data());
    EXPECT_EQ(std::vector<uint8_t>(vga_memory(), vga_memory() + 64000), original);
    EXPECT_EQ(Video, vga_memory());

    Cls(a.data());
    EXPECT_EQ(a.bytes, std::vector<uint8_t>(64000, 0));
    for (int y = 0; y < 200; y += 37)
        for (int x = 0; x < 320; x += 41) EXPECT_EQ(GetPixel((int16_t)x, (int16_t)y, a.data()), 0);
}

// The reference for a whole-screen move: 16000 four-byte units from the
// first to the last, each read whole, then written.
void model_units(std::vector<uint8_t> &memory, size_t to, size_t from) {
    for (size_t i = 0; i < 64000; i += 4) {
        uint8_t unit[4];
        std::copy_n(memory.begin() + (long)(from + i), 4, unit);
        std::copy_n(unit, 4, memory.begin() + (long)(to + i));
    }
}

// Screens that overlap, by any distance either way: the destination above
// its source repeats the source's first units (the distance in bytes, not a
// multiple of 4, shears them), below it the move is a plain copy.
TEST(WholeScreen, FlipToBetweenOverlappingScreensMovesUnitsInAscendingOrder) {
    const long room = 64000 + 400;
    for (long distance : {1L, 2L, 3L, 4L, 5L, 7L, 64L, 320L, 321L, 400L, -1L, -3L, -4L, -320L, -400L, 0L}) {
        std::vector<uint8_t> memory((size_t)room), model;
        for (size_t i = 0; i < memory.size(); i++) memory[i] = (uint8_t)(i * 13 + i / 251);
        model = memory;
        const size_t from = distance < 0 ? (size_t)-distance : 0, to = distance < 0 ? 0 : (size_t)distance;
        model_units(model, to, from);
        FlipTo(memory.data() + from, memory.data() + to);
        const auto differ = std::mismatch(memory.begin(), memory.end(), model.begin());
        EXPECT_TRUE(differ.first == memory.end())
            << "destination " << distance << " bytes from the source: first wrong byte "
            << (differ.first - memory.begin());
    }
}

TEST(WholeScreen, FlipToTouchesOnlyTheDestinationOfSeparateScreens) {
    std::vector<uint8_t> memory(3 * 64000, 0x5A);
    for (size_t i = 0; i < 64000; i++) memory[i] = (uint8_t)(i * 7 + 1);
    FlipTo(memory.data(), memory.data() + 64000);   // the two touch end to end
    for (size_t i = 0; i < 64000; i++) ASSERT_EQ(memory[64000 + i], memory[i]) << i;
    EXPECT_EQ(std::vector<uint8_t>(memory.begin() + 128000, memory.end()), std::vector<uint8_t>(64000, 0x5A));
}

TEST(Integers, SgnAbsABS) {
    EXPECT_EQ(Sgn(0), 0);
    EXPECT_EQ(Sgn(-7), -1);
    EXPECT_EQ(Sgn(12), 1);
    EXPECT_EQ(Sgn(-32768), -1);
    EXPECT_EQ(Abs(-7), 7);
    EXPECT_EQ(Abs(7), 7);
    EXPECT_EQ(Abs(-32768), -32768);
    EXPECT_EQ(ABS(-5), -5);
}

TEST(Globals, VaddrStartsNull) { EXPECT_EQ(vaddr1, nullptr); }

}  // namespace
