// Boxes, filled boxes and circles, drawn into guarded screens: each test
// pins down the exact set of pixels set and checks that nothing outside the
// screen was written.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "VGALIB.h"
#include "support/guarded_screen.h"

namespace {

using Point = std::pair<int, int>;
using Points = std::set<Point>;

constexpr uint8_t kInk = 7;

std::vector<uint8_t> screen_with(const Points &points, uint8_t colour = kInk) {
    std::vector<uint8_t> s(64000, 0);
    for (auto [x, y] : points) s[y * 320 + x] = colour;
    return s;
}

Points pixels_set(const GuardedScreen &s) {
    Points p;
    for (int i = 0; i < 64000; i++)
        if (s[i] != 0) p.insert({i % 320, i / 320});
    return p;
}

// ---------------------------------------------------------------- Box

Points rectangle_border(int x, int y, int x1, int y1) {
    Points p;
    for (int i = x; i <= x1; i++) p.insert({i, y}), p.insert({i, y1});
    for (int j = y; j <= y1; j++) p.insert({x, j}), p.insert({x1, j});
    return p;
}

TEST(Box, SinglePixelWhenBothCornersMeet) {
    GuardedScreen s;
    Box(10, 10, 10, 10, kInk, s.data());
    EXPECT_EQ(pixels_set(s), (Points{{10, 10}}));
    EXPECT_TRUE(s.guards_intact());
}

TEST(Box, FourByThreeOutlineLeavesTheInsideAlone) {
    GuardedScreen s;
    Box(0, 0, 3, 2, kInk, s.data());
    const Points border{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}};
    EXPECT_EQ(pixels_set(s), border);
    EXPECT_EQ(GetPixel(1, 1, s.data()), 0);
    EXPECT_EQ(GetPixel(2, 1, s.data()), 0);
    EXPECT_TRUE(s.guards_intact());
}

struct BoxCase {
    int x, y, x1, y1;
};

void PrintTo(const BoxCase &c, std::ostream *os) { *os << "(" << c.x << "," << c.y << ")-(" << c.x1 << "," << c.y1 << ")"; }

class BoxOutline : public testing::TestWithParam<BoxCase> {};

TEST_P(BoxOutline, SetsExactlyTheBorder) {
    const BoxCase c = GetParam();
    GuardedScreen s;
    Box((int16_t)c.x, (int16_t)c.y, (int16_t)c.x1, (int16_t)c.y1, kInk, s.data());
    EXPECT_EQ(s.bytes(), screen_with(rectangle_border(c.x, c.y, c.x1, c.y1)));
    EXPECT_TRUE(s.guards_intact());
}

// Whole screen, one row, one column, and boxes touching each corner.
INSTANTIATE_TEST_SUITE_P(Cases, BoxOutline,
                         testing::Values(BoxCase{0, 0, 319, 199}, BoxCase{5, 7, 9, 7}, BoxCase{5, 7, 5, 12},
                                         BoxCase{0, 0, 1, 1}, BoxCase{318, 198, 319, 199},
                                         BoxCase{300, 0, 319, 10}, BoxCase{0, 150, 40, 199},
                                         BoxCase{100, 50, 220, 150}),
                         [](const testing::TestParamInfo<BoxCase> &box_info) {
                             const BoxCase &c = box_info.param;   // named by its corners: "From5_7To9_7"
                             return "From" + std::to_string(c.x) + "_" + std::to_string(c.y) + "To" +
                                    std::to_string(c.x1) + "_" + std::to_string(c.y1);
                         });

// ---------------------------------------------------------------- FillBox

TEST(FillBox, ZeroWidthOrHeightDrawsNothing) {
    for (auto [w, h] : std::vector<Point>{{0, 0}, {0, 10}, {10, 0}, {0, 200}, {320, 0}}) {
        GuardedScreen s;
        FillBox(0, 0, (int16_t)w, (int16_t)h, kInk, s.data());
        FillBox(319, 199, (int16_t)w, (int16_t)h, kInk, s.data());
        EXPECT_EQ(pixels_set(s), Points{}) << w << "x" << h;
        EXPECT_TRUE(s.guards_intact()) << w << "x" << h;
    }
}

TEST(FillBox, FillsExactlyItsRectangle) {
    struct Case {
        int x, y, w, h;
    };
    for (Case c : {Case{0, 0, 320, 200}, Case{319, 199, 1, 1}, Case{10, 20, 5, 3}, Case{0, 199, 320, 1},
                   Case{319, 0, 1, 200}, Case{250, 150, 70, 50}}) {
        GuardedScreen s;
        FillBox((int16_t)c.x, (int16_t)c.y, (int16_t)c.w, (int16_t)c.h, kInk, s.data());
        Points inside;
        for (int j = c.y; j < c.y + c.h; j++)
            for (int i = c.x; i < c.x + c.w; i++) inside.insert({i, j});
        EXPECT_EQ(s.bytes(), screen_with(inside)) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        EXPECT_TRUE(s.guards_intact());
    }
}

// ---------------------------------------------------------------- Circle

TEST(Circle, RadiusZeroIsTheCentre) {
    GuardedScreen s;
    Circle(160, 100, 0, kInk, s.data());
    EXPECT_EQ(pixels_set(s), (Points{{160, 100}}));
}

TEST(Circle, RadiusOneIsTheEightNeighbours) {
    GuardedScreen s;
    Circle(1, 1, 1, kInk, s.data());
    EXPECT_EQ(pixels_set(s), (Points{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}));
    EXPECT_TRUE(s.guards_intact());
}

TEST(Circle, RadiusTwoSetsTheListedSixteen) {
    GuardedScreen s;
    Circle(160, 100, 2, kInk, s.data());
    EXPECT_EQ(pixels_set(s), (Points{{160, 102}, {161, 102}, {159, 102}, {160, 98}, {161, 98}, {159, 98},
                                     {161, 101}, {159, 101}, {161, 99}, {159, 99}, {162, 101}, {158, 101},
                                     {162, 99}, {158, 99}, {162, 100}, {158, 100}}));
}

// The circle's lower right quarter, described row by row rather than walked:
// row y (1..R) runs from the first column outside the circle on row y+1 to
// the first column outside it on row y, and row 0 holds only (R, 0).
// Mirrored into the four quarters, relative to the centre.
Points circle_model(int r) {
    auto first_outside = [r](int y) {
        int x = 0;
        while (x * x + y * y <= r * r) x++;
        return x;
    };
    Points quarter{{r, 0}};
    for (int y = 1; y <= r; y++)
        for (int x = first_outside(y + 1); x <= first_outside(y); x++) quarter.insert({x, y});
    Points all;
    for (auto [x, y] : quarter)
        for (int sx : {1, -1})
            for (int sy : {1, -1}) all.insert({sx * x, sy * y});
    return all;
}

Points moved(const Points &p, int dx, int dy) {
    Points out;
    for (auto [x, y] : p) out.insert({x + dx, y + dy});
    return out;
}

// Up to radius 99 a whole circle fits the screen: drawn about the middle and
// pressed into two opposite corners, it sets exactly 8R pixels, all on the
// screen, reaching R pixels out in each direction.
TEST(Circle, EveryRadiusThatFitsSetsEightRPixelsOnTheScreen) {
    for (int r = 1; r <= 99; r++) {
        for (Point centre : {Point{160, 100}, Point{r, r}, Point{319 - r, 199 - r}}) {
            GuardedScreen s;
            Circle((int16_t)centre.first, (int16_t)centre.second, (int16_t)r, kInk, s.data());
            const Points set = pixels_set(s);
            ASSERT_EQ(set.size(), (size_t)(8 * r)) << "radius " << r;
            ASSERT_EQ(set, moved(circle_model(r), centre.first, centre.second)) << "radius " << r;
            ASSERT_EQ(set.begin()->first, centre.first - r) << "radius " << r;
            ASSERT_EQ(set.rbegin()->first, centre.first + r) << "radius " << r;
            ASSERT_TRUE(s.guards_intact()) << "radius " << r;
        }
    }
}

// Above radius 99 no centre keeps the circle on a 200-row screen. Drawn
// about the middle of a screen, its pixels land at their 16-bit offsets
// within the 64 KiB a pixel offset can reach, and nowhere else; these are
// exactly the offsets of the 8R pixels the 16-bit walk must still produce
// up to radius 180.
TEST(Circle, LargeRadiiUpTo180KeepTheirShapeIn16Bits) {
    for (int r = 100; r <= 180; r++) {
        GuardedSegment seg;
        Circle(160, 100, (int16_t)r, kInk, seg.data());
        const Points model = circle_model(r);
        ASSERT_EQ(model.size(), (size_t)(8 * r));
        std::vector<uint8_t> expected(65536, 0);
        for (auto [x, y] : model) expected[(uint16_t)((100 + y) * 320 + 160 + x)] = kInk;
        ASSERT_EQ(seg.bytes(), expected) << "radius " << r;
        ASSERT_TRUE(seg.guards_intact()) << "radius " << r;
    }
}

}  // namespace
