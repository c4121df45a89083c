// The picture as terminal cells: where each pixel lands, what colour a cell
// gets when pixels are averaged, and the border around.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "device/dac.h"
#include "host/terminal/cell_picture.h"

namespace {

using namespace vga;

// The demo's picture after its first sweep: stripes of yellow (14) and red
// (4) from row 120 down, green (2) at row 119, black margins.
std::vector<uint8_t> demo_picture() {
    std::vector<uint8_t> p(kMode13Pixels, 0);
    for (int y = 119; y < 200; y++)
        for (int x = 4; x <= 316; x++) p[y * kMode13Width + x] = y == 119 ? 2 : (y % 2 == 0 ? 14 : 4);
    return p;
}

Rgb32 default_colour(uint8_t index) {
    return rgb32(widen6(kDefaultPalette[index][0]), widen6(kDefaultPalette[index][1]), widen6(kDefaultPalette[index][2]));
}

int channel_gap(Rgb32 a, Rgb32 b) {
    return std::max({std::abs(red_of(a) - red_of(b)), std::abs(green_of(a) - green_of(b)),
                     std::abs(blue_of(a) - blue_of(b))});
}

TEST(CellPicture, AtFullWidthEveryPixelLandsWhereNearestNeighbourPutsIt) {
    const std::vector<uint8_t> pixels = demo_picture();
    const Picture p{pixels.data(), kDefaultPalette, 0};
    CellPicture cp(fit_picture(320, 120, 1.0));   // 320 across, 240 half rows: rows shown 1 or 2 high
    std::vector<Cell> cells;
    cp.compose(p, cells);
    ASSERT_EQ(cells.size(), 320u * 120u);
    for (int r = 0; r < 120; r++)
        for (int x = 0; x < 320; x++) {
            const int top_src = (2 * (2 * r) + 1) * 200 / 480, bottom_src = (2 * (2 * r + 1) + 1) * 200 / 480;
            const Cell &c = cells[(size_t)r * 320 + x];
            ASSERT_EQ(c.top, default_colour(pixels[top_src * kMode13Width + x])) << x << "," << r;
            ASSERT_EQ(c.bottom, default_colour(pixels[bottom_src * kMode13Width + x])) << x << "," << r;
        }
}

TEST(CellPicture, AFlatColourStaysExactlyThatColourAtAnyScale) {
    std::vector<uint8_t> pixels(kMode13Pixels, 37);
    const Picture p{pixels.data(), kDefaultPalette, 37};
    for (const auto &size : {std::pair{80, 24}, {123, 41}, {17, 9}, {320, 120}, {400, 200}, {1, 1}}) {
        CellPicture cp(fit_picture(size.first, size.second, 1.0));
        std::vector<Cell> cells;
        cp.compose(p, cells);
        for (const Cell &c : cells) {
            ASSERT_EQ(c.top, default_colour(37)) << size.first << "x" << size.second;
            ASSERT_EQ(c.bottom, default_colour(37)) << size.first << "x" << size.second;
        }
    }
}

TEST(CellPicture, ShrunkStripesBlendEvenlyInsteadOfBeating) {
    const std::vector<uint8_t> pixels = demo_picture();
    const Picture p{pixels.data(), kDefaultPalette, 0};
    for (const auto &size : {std::pair{160, 60}, {80, 24}, {120, 35}, {230, 70}}) {
        const CellLayout l = fit_picture(size.first, size.second, 1.0);
        CellPicture cp(l);
        std::vector<Cell> cells;
        cp.compose(p, cells);
        // Half rows well inside the striped block (rows 124..195), in the
        // middle column: each is a mix of red and yellow, and neighbours
        // hardly differ. Sampling rows, or a box as wide as a half row,
        // makes bands of 40 levels and more.
        const int x = l.left + l.width / 2;
        const int from = l.top + (int)(l.height * 124.0 / 200) + 1, to = l.top + (int)(l.height * 195.0 / 200) - 1;
        ASSERT_LT(from, to);
        std::vector<Rgb32> column;
        for (int h = from; h <= to; h++) {
            const Cell &c = cells[(size_t)(h / 2) * l.cols + x];
            column.push_back(h % 2 == 0 ? c.top : c.bottom);
        }
        for (size_t i = 0; i < column.size(); i++) {
            EXPECT_NE(column[i], default_colour(4));
            EXPECT_NE(column[i], default_colour(14));
            if (i > 0) {
                EXPECT_LE(channel_gap(column[i], column[i - 1]), 2) << size.first << "x" << size.second;
            }
        }
        // Linear light: the mix is brighter than the plain average of the
        // two colours' sRGB values, as the eye sees it.
        EXPECT_GT(green_of(column[column.size() / 2]), 255 / 2 + 20);
    }
}

TEST(CellPicture, TheBorderColourThroughTheDacFillsAroundThePicture) {
    std::vector<uint8_t> pixels(kMode13Pixels, 1);
    uint8_t dac[256][3] = {};
    dac[1][0] = 63;            // the picture: red
    dac[9][2] = 42;            // the border, index 9: a blue of 170
    const Picture p{pixels.data(), dac, 9};
    const CellLayout l = fit_picture(100, 80, 1.0);   // 75 half rows from half row 42: starts inside row 21
    ASSERT_EQ(l.top % 2, 0);
    const CellLayout odd{100, 80, 0, 100, 43, 75};
    for (const CellLayout &layout : {l, odd}) {
        CellPicture cp(layout);
        std::vector<Cell> cells;
        cp.compose(p, cells);
        const Rgb32 red = rgb32(255, 0, 0), blue = rgb32(0, 0, 170);
        for (int r = 0; r < layout.rows; r++)
            for (int x = 0; x < layout.cols; x++) {
                const Cell &c = cells[(size_t)r * layout.cols + x];
                const auto in = [&](int half) {
                    return half >= layout.top && half < layout.top + layout.height && x >= layout.left &&
                           x < layout.left + layout.width;
                };
                ASSERT_EQ(c.top, in(2 * r) ? red : blue) << x << "," << r << " top " << layout.top;
                ASSERT_EQ(c.bottom, in(2 * r + 1) ? red : blue) << x << "," << r << " top " << layout.top;
            }
    }
}

// The cell picture does no change finding of its own: after its first
// picture it works again only on the rows the monitor says changed.
TEST(CellPicture, AfterTheFirstPictureOnlyTheRowsSaidToHaveChangedAreComposedAgain) {
    std::vector<uint8_t> pixels(kMode13Pixels, 1);
    CellPicture cp(fit_picture(320, 100, 1.0));   // one picture row to a half row, near enough
    std::vector<Cell> cells;
    PictureChanges none;
    Picture p{pixels.data(), kDefaultPalette, 0};
    p.changes = &none;
    cp.compose(p, cells);   // the first: every row, whatever it is told
    const Cell blue = cells[(size_t)50 * 320 + 160];
    EXPECT_EQ(blue.top, default_colour(1));

    std::fill(pixels.begin(), pixels.end(), 4);
    cp.compose(p, cells);   // told nothing changed: nothing is looked at again
    EXPECT_EQ(cells[(size_t)50 * 320 + 160], blue);

    PictureChanges one;
    one.mark_row(100);
    p.changes = &one;
    cp.compose(p, cells);
    int red_rows = 0;
    for (int r = 0; r < 100; r++) red_rows += cells[(size_t)r * 320 + 160].top == default_colour(4) ||
                                              cells[(size_t)r * 320 + 160].bottom == default_colour(4);
    EXPECT_GE(red_rows, 1);
    EXPECT_LE(red_rows, 2);   // the cells around picture row 100, no others
    EXPECT_EQ(cells[(size_t)10 * 320 + 160], blue);
}

}  // namespace
