// Terminal output of cell changes, played back on a model terminal.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/terminal/cell_encoder.h"
#include "support/term_cells.h"

namespace {

using namespace vga;

Rgb as_rgb(Rgb32 c) { return Rgb{red_of(c), green_of(c), blue_of(c)}; }

void expect_shows(const TermScreen &screen, const std::vector<Cell> &cells, int cols, int rows) {
    ASSERT_TRUE(screen.errors().empty()) << screen.errors().front();
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            const Cell &want = cells[(size_t)r * cols + c];
            ASSERT_EQ(screen.at(c, r).top(), as_rgb(want.top)) << c << "," << r;
            ASSERT_EQ(screen.at(c, r).bottom(), as_rgb(want.bottom)) << c << "," << r;
        }
}

std::vector<Cell> random_cells(std::mt19937 &rng, int n, const std::vector<Rgb32> &colours) {
    std::uniform_int_distribution<size_t> pick(0, colours.size() - 1);
    std::vector<Cell> cells((size_t)n);
    for (Cell &c : cells) c = Cell{colours[pick(rng)], colours[pick(rng)]};
    return cells;
}

TEST(CellEncoder, AWholePaintInsideSynchronizedOutputShowsEveryCell) {
    std::mt19937 rng(1);
    const int cols = 37, rows = 11;
    const std::vector<Cell> cells = random_cells(rng, cols * rows, {rgb32(170, 0, 0), rgb32(255, 255, 85), 0});
    std::string out;
    encode_cells(nullptr, cells.data(), cols, rows, out);
    ASSERT_EQ(out.rfind(kSyncBegin, 0), 0u);
    ASSERT_EQ(out.substr(out.size() - std::string(kSyncEnd).size()), kSyncEnd);
    TermScreen screen(cols, rows);
    screen.feed(out);
    expect_shows(screen, cells, cols, rows);
    EXPECT_EQ(screen.glyphs_written(), cols * rows);
    // A cell of one colour is a space on it; of two, the upper half block.
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            const Cell &cell = cells[(size_t)r * cols + c];
            EXPECT_EQ(screen.at(c, r).glyph, cell.top == cell.bottom ? " " : "\xE2\x96\x80");
        }
}

// The Linux console: 16 foregrounds, 8 backgrounds. Every pair of its 16
// colours as a cell, and a bright surround: no bright background is ever
// asked for; a cell with a dark colour, or of one colour, shows exactly;
// of two bright ones, the one nearer its dark background becomes it.
TEST(CellEncoder, EightBackgroundsGetNoBrightOneAndEveryCellTheColoursItCan) {
    ColourMapper mapper(ColourDepth::Palette16Back8);
    const DarkBackgrounds *dark = mapper.dark_backgrounds();
    ASSERT_NE(dark, nullptr);
    CellLayout area;
    area.cols = area.rows = 16;
    area.term_cols = area.term_rows = 20;
    area.area_col = area.area_row = 2;
    std::vector<Cell> cells;
    for (int top = 0; top < 16; top++)
        for (int bottom = 0; bottom < 16; bottom++) cells.push_back(Cell{kIndexed | top, kIndexed | bottom});
    const TermColour surround = kIndexed | 12;   // bright blue
    std::string out;
    encode_cells(nullptr, cells.data(), area, out, &surround, dark);
    TermScreen screen(area.term_cols, area.term_rows);
    screen.feed(out);
    ASSERT_TRUE(screen.errors().empty()) << screen.errors().front();
    EXPECT_EQ(screen.bright_backgrounds(), 0);
    EXPECT_EQ(screen.at(0, 0).bg, xterm_palette(index_of(dark->of(surround))));
    for (int top = 0; top < 16; top++)
        for (int bottom = 0; bottom < 16; bottom++) {
            SCOPED_TRACE(std::to_string(top) + " over " + std::to_string(bottom));
            const TermCell &shown = screen.at(area.area_col + bottom, area.area_row + top);
            Rgb want_top = xterm_palette(top), want_bottom = xterm_palette(bottom);
            if (top >= 8 && bottom >= 8 && top != bottom) {
                const TermColour t = kIndexed | top, b = kIndexed | bottom;
                if (dark->cost(b) <= dark->cost(t)) want_bottom = xterm_palette(index_of(dark->of(b)));
                else want_top = xterm_palette(index_of(dark->of(t)));
            }
            EXPECT_EQ(shown.top(), want_top);
            EXPECT_EQ(shown.bottom(), want_bottom);
        }
}

TEST(CellEncoder, OnlyChangedCellsAreWrittenAndNothingWhenNothingChanged) {
    std::mt19937 rng(2);
    const int cols = 50, rows = 20;
    const std::vector<Rgb32> colours = {rgb32(0, 170, 0), rgb32(170, 0, 0), rgb32(255, 255, 85), 0, rgb32(1, 2, 3)};
    for (int round = 0; round < 40; round++) {
        const std::vector<Cell> before = random_cells(rng, cols * rows, colours);
        std::vector<Cell> after = before;
        std::uniform_int_distribution<int> cell(0, cols * rows - 1);
        const int changes = round % 8 == 0 ? 0 : 1 + round * 3;
        for (int i = 0; i < changes; i++) after[(size_t)cell(rng)] = random_cells(rng, 1, colours)[0];
        int differ = 0;
        for (size_t i = 0; i < before.size(); i++) differ += before[i] != after[i];

        std::string paint, change;
        encode_cells(nullptr, before.data(), cols, rows, paint);
        encode_cells(before.data(), after.data(), cols, rows, change);
        if (differ == 0) {
            EXPECT_EQ(change, "") << "round " << round;
            continue;
        }
        TermScreen screen(cols, rows);
        screen.feed(paint);
        const int painted = screen.glyphs_written();
        screen.feed(change);
        expect_shows(screen, after, cols, rows);
        EXPECT_EQ(screen.glyphs_written() - painted, differ) << "round " << round;
    }
}

TEST(CellEncoder, OneChangedCellIsAFewBytes) {
    const int cols = 320, rows = 120;
    std::vector<Cell> before((size_t)cols * rows, Cell{0, 0});
    std::vector<Cell> after = before;
    after[(size_t)60 * cols + 200] = Cell{rgb32(255, 255, 85), rgb32(170, 0, 0)};
    std::string out;
    encode_cells(before.data(), after.data(), cols, rows, out);
    // Sync on and off, one cursor move, one colour change, one glyph.
    EXPECT_EQ(out, std::string(kSyncBegin) + "\x1b[61;201H\x1b[38;2;255;255;85;48;2;170;0;0m\xE2\x96\x80" + kSyncEnd);

    // A run of changed cells along a row moves the cursor once, and a gap
    // in the row is skipped over rather than addressed anew.
    after[(size_t)60 * cols + 201] = after[(size_t)60 * cols + 200];
    after[(size_t)60 * cols + 210] = after[(size_t)60 * cols + 200];
    out.clear();
    encode_cells(before.data(), after.data(), cols, rows, out);
    EXPECT_EQ(out, std::string(kSyncBegin) + "\x1b[61;201H\x1b[38;2;255;255;85;48;2;170;0;0m\xE2\x96\x80\xE2\x96\x80" +
                       "\x1b[8C\xE2\x96\x80" + kSyncEnd);
}

// Each depth in its own escape forms, and what a terminal then shows.
TEST(CellEncoder, EachColourDepthInItsOwnEscapeForms) {
    const struct {
        const char *what;
        Cell cell;
        const char *sgr;   // what sets the cell's colours
        Rgb top, bottom;   // what the terminal then shows
    } cases[] = {
        {"24-bit", Cell{rgb32(255, 255, 85), rgb32(170, 0, 0)}, "38;2;255;255;85;48;2;170;0;0", {255, 255, 85}, {170, 0, 0}},
        {"cube", Cell{kIndexed | 227, kIndexed | 124}, "38;5;227;48;5;124", {255, 255, 95}, {175, 0, 0}},
        {"ramp", Cell{kIndexed | 232, kIndexed | 255}, "38;5;232;48;5;255", {8, 8, 8}, {238, 238, 238}},
        {"16: bright on dark", Cell{kIndexed | 11, kIndexed | 1}, "93;41", {255, 255, 85}, {170, 0, 0}},
        {"16: dark on bright", Cell{kIndexed | 4, kIndexed | 9}, "34;101", {0, 0, 170}, {255, 85, 85}},
        {"16: black on white", Cell{kIndexed | 0, kIndexed | 15}, "30;107", {0, 0, 0}, {255, 255, 255}},
    };
    for (const auto &c : cases) {
        std::string out;
        encode_cells(nullptr, &c.cell, 1, 1, out);
        EXPECT_EQ(out, std::string(kSyncBegin) + "\x1b[1;1H\x1b[" + c.sgr + "m\xE2\x96\x80" + kSyncEnd) << c.what;
        TermScreen screen(1, 1);
        screen.feed(out);
        ASSERT_TRUE(screen.errors().empty()) << c.what << ": " << screen.errors().front();
        EXPECT_EQ(screen.at(0, 0).top(), c.top) << c.what;
        EXPECT_EQ(screen.at(0, 0).bottom(), c.bottom) << c.what;
    }
    // One colour: a space on that background, in the same forms.
    const Cell flat{kIndexed | 2, kIndexed | 2};
    std::string out;
    encode_cells(nullptr, &flat, 1, 1, out);
    EXPECT_EQ(out, std::string(kSyncBegin) + "\x1b[1;1H\x1b[42m " + kSyncEnd);
}

// A terminal larger than the cell area: the area in the middle, addressed
// where it sits, and the rest erased to the border colour in one go.
TEST(CellEncoder, AnAreaInALargerTerminalIsPaintedWhereItSitsOnTheBorderColour) {
    std::mt19937 rng(3);
    CellLayout area;
    area.cols = 30, area.rows = 8;
    area.term_cols = 50, area.term_rows = 14;
    area.area_col = 10, area.area_row = 3;
    const TermColour border = kIndexed | 21;
    const std::vector<Cell> cells =
        random_cells(rng, area.cols * area.rows, {kIndexed | 124, kIndexed | 227, rgb32(1, 2, 3), kIndexed | 3});
    std::string out;
    encode_cells(nullptr, cells.data(), area, out, &border);
    TermScreen screen(area.term_cols, area.term_rows);
    screen.at(0, 0).bg = Rgb{9, 9, 9};   // whatever was there before
    screen.feed(out);
    ASSERT_TRUE(screen.errors().empty()) << screen.errors().front();
    EXPECT_EQ(screen.glyphs_written(), area.cols * area.rows);   // nothing but the area cell by cell
    for (int r = 0; r < area.term_rows; r++)
        for (int c = 0; c < area.term_cols; c++) {
            const bool inside = r >= 3 && r < 11 && c >= 10 && c < 40;
            if (!inside) {
                ASSERT_EQ(screen.at(c, r).bottom(), xterm_palette(21)) << c << "," << r;
                continue;
            }
            const Cell &want = cells[(size_t)(r - 3) * area.cols + (c - 10)];
            auto shown = [](TermColour t) { return is_indexed(t) ? xterm_palette(index_of(t)) : as_rgb(t); };
            ASSERT_EQ(screen.at(c, r).top(), shown(want.top)) << c << "," << r;
            ASSERT_EQ(screen.at(c, r).bottom(), shown(want.bottom)) << c << "," << r;
        }
}

}  // namespace
