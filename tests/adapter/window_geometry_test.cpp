// The window's look in numbers: default size, the picture's place and the
// sharp-scaling factors.
#ifdef VGA_HAVE_WINDOW
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "host/window/window_geometry.h"

namespace {

using namespace vga;

TEST(WindowGeometry, DefaultSizeIsTheLargestWholeMultipleIn80PercentOfTheDesktop) {
    const struct {
        Size desktop, window;
    } cases[] = {
        {{1280, 1024}, {984, 744}},     // 3x: 1024 x 819 available
        {{1920, 1080}, {984, 744}},     // the height decides: 864 / 248 = 3.48
        {{2560, 1440}, {1312, 992}},    // 4x
        {{3840, 2160}, {1968, 1488}},   // 6x
        {{800, 600}, {328, 248}},       // 1x
        {{300, 200}, {328, 248}},       // never less than 1x, even when it does not fit
    };
    for (const auto &c : cases) {
        const Size s = default_window_size(c.desktop);
        EXPECT_EQ(s.w, c.window.w) << c.desktop.w << "x" << c.desktop.h;
        EXPECT_EQ(s.h, c.window.h) << c.desktop.w << "x" << c.desktop.h;
    }
}

TEST(WindowGeometry, DefaultWindowShowsThePictureAtAWholeScaleInsideItsRing) {
    const Rect r = picture_rect(default_window_size(Size{1280, 1024}));
    EXPECT_EQ(r.w, 960);
    EXPECT_EQ(r.h, 720);
    EXPECT_EQ(r.x, 12);
    EXPECT_EQ(r.y, 12);
}

TEST(WindowGeometry, PictureIsExactly4By3CentredAndAsLargeAsTheRingAllows) {
    for (int w = 40; w <= 4000; w += 37)
        for (int h = 30; h <= 2400; h += 41) {
            const Rect r = picture_rect(Size{w, h});
            ASSERT_EQ(r.w * 3, r.h * 4) << w << "x" << h;
            // Centred to the pixel.
            ASSERT_LE(std::abs((w - r.w) - 2 * r.x), 1) << w << "x" << h;
            ASSERT_LE(std::abs((h - r.h) - 2 * r.y), 1) << w << "x" << h;
            // Within the drawable with the ring (1/80 of the width a side),
            // give or take the rounding to whole quarters.
            const double ring = r.w / 80.0;
            ASSERT_LE(r.w + 2 * ring, w + 4) << w << "x" << h;
            ASSERT_LE(r.h + 2 * ring, h + 3) << w << "x" << h;
            // And no smaller than that: the ring box touches one side.
            const double box_w = r.w * 328.0 / 320, box_h = r.h * 248.0 / 240;
            ASSERT_TRUE(std::abs(box_w - w) <= 6 || std::abs(box_h - h) <= 6) << w << "x" << h;
        }
}

TEST(WindowGeometry, PrescaleOnlyEverNeedsShrinkingAfterwards) {
    const struct {
        Size dest;
        int max_texture;
        Size k;
    } cases[] = {
        {{960, 720}, 16384, {3, 4}},    // 1.2 rows per row: 4 then smoothed down to 3.6
        {{320, 240}, 16384, {1, 2}},
        {{1280, 960}, 16384, {4, 5}},
        {{1392, 1044}, 16384, {5, 6}},  // 1080p full screen
        {{100, 75}, 16384, {1, 1}},     // smaller than the picture: smoothing alone
        {{8000, 6000}, 4096, {12, 20}}, // kept within the texture limit
    };
    for (const auto &c : cases) {
        const Size k = prescale_factors(c.dest, c.max_texture);
        EXPECT_EQ(k.w, c.k.w) << c.dest.w;
        EXPECT_EQ(k.h, c.k.h) << c.dest.h;
        EXPECT_LE(320 * k.w, c.max_texture);
        EXPECT_LE(200 * k.h, c.max_texture);
    }
}

// Whole blocks as near the monitor's 1.2 as whole numbers allow, the
// largest that fits; the picture centred on the rest.
TEST(WindowGeometry, IntegerBlocksAreTheLargestThatFitWithTheShapeNearest1Point2) {
    const struct {
        Size drawable, k;
    } cases[] = {
        {{984, 744}, {3, 3}},     // the default window: 3 rows high; 3 wide is nearer 1.2 than 2
        {{1920, 1080}, {4, 5}},   // 1.25 beats 5x5's 1.0
        {{1600, 1200}, {5, 6}},   // exactly 1.2
        {{2560, 1440}, {6, 7}},   // 7/6 = 1.17
        {{3840, 2160}, {8, 10}},  // 10/8 = 1.25 against 10/9 = 1.11
        {{640, 400}, {2, 2}},
        {{500, 800}, {1, 1}},     // narrow: the shape comes first, then the height
        {{330, 210}, {1, 1}},
        {{200, 100}, {1, 1}},     // smaller than the picture: shown cut, centred
    };
    for (const auto &c : cases) {
        const Size k = integer_factors(c.drawable);
        EXPECT_EQ(k.w, c.k.w) << c.drawable.w << "x" << c.drawable.h;
        EXPECT_EQ(k.h, c.k.h) << c.drawable.w << "x" << c.drawable.h;
        const Rect r = integer_rect(c.drawable);
        EXPECT_EQ(r.w, 320 * k.w);
        EXPECT_EQ(r.h, 200 * k.h);
        EXPECT_EQ(r.x, (c.drawable.w - r.w) / 2);
        EXPECT_EQ(r.y, (c.drawable.h - r.h) / 2);
    }
    // Over many sizes: it fits (when 320x200 does), and no other pair that
    // fits is both as near 1.2 and taller.
    for (int w = 320; w <= 4000; w += 53)
        for (int h = 200; h <= 2400; h += 47) {
            const Size k = integer_factors(Size{w, h});
            ASSERT_LE(320 * k.w, w);
            ASSERT_LE(200 * k.h, h);
            const double err = std::fabs((double)k.h / k.w - 1.2);
            for (int ky = k.h + 1; 200 * ky <= h; ky++)
                for (int kx = 1; 320 * kx <= w; kx++)
                    ASSERT_GT(std::fabs((double)ky / kx - 1.2), err + 1e-9) << w << "x" << h << " " << kx << "," << ky;
        }
}

}  // namespace
#endif
