// The picture's place in a terminal of any size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "host/terminal/cell_geometry.h"

namespace {

using namespace vga;

TEST(CellGeometry, FitsTheLargest4By3PictureAndCentresIt) {
    const struct {
        int cols, rows;
        CellLayout want;
    } cases[] = {
        {320, 120, {320, 120, 0, 320, 0, 240}},   // 320 pixels across, 1.2 half rows per row
        {80, 24, {80, 24, 8, 64, 0, 48}},         // the height decides
        {200, 40, {200, 40, 47, 106, 0, 80}},
        {100, 80, {100, 80, 0, 100, 42, 75}},     // the width decides: 75 of 160 half rows
        {0, 0, {80, 24, 8, 64, 0, 48}},           // no size reported: 80x24
        {1, 1, {1, 1, 0, 1, 0, 1}},               // never empty
    };
    for (const auto &c : cases) {
        const CellLayout l = fit_picture(c.cols, c.rows, 1.0);
        EXPECT_EQ(l.cols, c.want.cols) << c.cols << "x" << c.rows;
        EXPECT_EQ(l.rows, c.want.rows) << c.cols << "x" << c.rows;
        EXPECT_EQ(l.left, c.want.left) << c.cols << "x" << c.rows;
        EXPECT_EQ(l.width, c.want.width) << c.cols << "x" << c.rows;
        EXPECT_EQ(l.top, c.want.top) << c.cols << "x" << c.rows;
        EXPECT_EQ(l.height, c.want.height) << c.cols << "x" << c.rows;
    }
}

TEST(CellGeometry, KeepsTheLookAsCloseTo4By3AsWholeCellsAllowAtEverySize) {
    for (double aspect : {1.0, 1.25, 0.8})
        for (int cols = 10; cols <= 400; cols += 7)
            for (int rows = 5; rows <= 150; rows += 5) {
                const CellLayout l = fit_picture(cols, rows, aspect);
                ASSERT_LE(l.left + l.width, cols);
                ASSERT_LE(l.top + l.height, 2 * rows);
                ASSERT_LE(std::abs((cols - l.width) - 2 * l.left), 1);
                ASSERT_LE(std::abs((2 * rows - l.height) - 2 * l.top), 1);
                // On the glass: width over height, within one half cell.
                const double shown = l.width / (l.height * aspect);
                const double slack = 4.0 / 3.0 * (1.0 / l.height + 1.0 / l.width) + 1e-9;
                ASSERT_NEAR(shown, 4.0 / 3.0, slack) << cols << "x" << rows << " @" << aspect;
                // As large as fits: the picture touches two opposite sides.
                ASSERT_TRUE(l.width == cols || l.height >= 2 * rows - 1) << cols << "x" << rows;
            }
}

TEST(CellGeometry, CellShapeFromTheTerminalsPixelSizeWhenItTellsIt) {
    EXPECT_DOUBLE_EQ(half_cell_aspect(80, 24, 0, 0), 1.0);          // unknown: square half cells
    EXPECT_DOUBLE_EQ(half_cell_aspect(80, 24, 640, 384), 1.0);      // 8x16 cells
    EXPECT_DOUBLE_EQ(half_cell_aspect(100, 50, 800, 1000), 1.25);   // 8x20 cells
    EXPECT_DOUBLE_EQ(half_cell_aspect(100, 50, 1000, 500), 0.5);    // square cells: flat half cells
    EXPECT_DOUBLE_EQ(half_cell_aspect(100, 50, 1, 100000), 4.0);    // nonsense is clamped
    // Taller cells: fewer half rows for the same width.
    const CellLayout tall = fit_picture(100, 50, 1.25);
    EXPECT_EQ(tall.width, 100);
    EXPECT_EQ(tall.height, 60);
}

// Whatever size the terminal reports, the cells worked out are at most the
// picture's own size doubled, in the middle of the terminal.
TEST(CellGeometry, TheCellAreaIsBoundedAndCentredInAHugeTerminal) {
    const struct {
        int cols, rows;
        int area_cols, area_rows, area_col, area_row;
    } cases[] = {
        {640, 200, 640, 200, 0, 0},            // the largest area: the whole terminal
        {65535, 65535, 640, 200, 32447, 32667},
        {1000, 100, 640, 100, 180, 0},
        {300, 5000, 300, 200, 0, 2400},
    };
    for (const auto &c : cases) {
        const CellLayout l = fit_picture(c.cols, c.rows, 1.0);
        EXPECT_EQ(l.term_cols, c.cols);
        EXPECT_EQ(l.term_rows, c.rows);
        EXPECT_EQ(l.cols, c.area_cols) << c.cols << "x" << c.rows;
        EXPECT_EQ(l.rows, c.area_rows) << c.cols << "x" << c.rows;
        EXPECT_EQ(l.area_col, c.area_col) << c.cols << "x" << c.rows;
        EXPECT_EQ(l.area_row, c.area_row) << c.cols << "x" << c.rows;
        EXPECT_EQ(l.has_surround(), c.cols > 640 || c.rows > 200);
        // The picture fitted into the area as into a terminal of its size.
        const CellLayout alone = fit_picture(l.cols, l.rows, 1.0);
        EXPECT_EQ(l.left, alone.left);
        EXPECT_EQ(l.width, alone.width);
        EXPECT_EQ(l.top, alone.top);
        EXPECT_EQ(l.height, alone.height);
    }
    // 640x200 cells: 533 columns by all 400 half rows, the picture doubled.
    const CellLayout largest = fit_picture(65535, 65535, 1.0);
    EXPECT_EQ(largest.width, 533);
    EXPECT_EQ(largest.height, 400);
}

}  // namespace
