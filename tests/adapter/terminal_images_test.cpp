// The terminal's image ways, by the bytes they make, read back as a
// terminal would (support/terminal_images.h): the choice from each
// terminal's answers, the sixel and kitty pictures, their enlargement and
// what a changed picture sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "host/terminal/picture_placement.h"
#include "host/terminal/picture_writer.h"
#include "host/terminal/terminal_answers.h"
#include "support/terminal_images.h"

namespace {

using namespace vga;

// A picture of its own, with a palette and (when set) rows of their own.
struct TestPicture {
    PictureFormat format;
    std::vector<uint8_t> pixels;
    uint8_t dac[256][3] = {};
    uint8_t border = 0;
    PictureChanges changes;
    std::unique_ptr<RowPalettes> rows;
    uint8_t other_dac[256][3] = {};

    explicit TestPicture(PictureFormat f = mode13_format())
        : format(f), pixels((size_t)f.pixels()), changes(PictureChanges::everything(f)) {
        // Entry i: every 6-bit level in each component.
        for (int i = 0; i < 256; i++) {
            dac[i][0] = (uint8_t)(i % 64);
            dac[i][1] = (uint8_t)(63 - i % 64);
            dac[i][2] = (uint8_t)(i / 4);
        }
        for (int y = 0; y < f.height; y++)
            for (int x = 0; x < f.width; x++) pixels[(size_t)y * f.width + x] = (uint8_t)(x + y);
    }
    Picture picture() const {
        Picture p{pixels.data(), dac, border, &changes, rows.get(), format, nullptr};
        return p;
    }
    uint8_t at(int x, int y) const { return pixels[(size_t)y * format.width + x]; }
    Rgb32 rgb(int x, int y) const { return widened_rgb32(picture().palette(y)[at(x, y)]); }
};

bool within_one_percent(Rgb32 a, Rgb32 b) {
    auto near = [](int u, int v) { return std::abs(u - v) <= 255 / 100 + 1; };
    return near(red_of(a), red_of(b)) && near(green_of(a), green_of(b)) && near(blue_of(a), blue_of(b));
}

TerminalGeometry geometry(int cols, int rows, int cw, int ch) {
    TerminalGeometry g;
    g.cols = cols;
    g.rows = rows;
    g.cell_width = cw;
    g.cell_height = ch;
    return g;
}

TEST(TerminalAnswers, EachTerminalsAnswersChooseItsWay) {
    struct Case {
        const char *terminal, *answers;
        GraphicsWay way;
        int registers;
    };
    const Case cases[] = {
        {"xterm", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", GraphicsWay::Blocks, 0},
        {"xterm -ti vt340", "\x1b[?1;0;1024S\x1b[?2;0;1000;1000S\x1b[6;17;8t\x1b[4;680;800t\x1b[?63;1;2;4;6;9;15;16;22;28;29c",
         GraphicsWay::Sixel, 1024},
        {"foot", "\x1b[?1;0;1024S\x1b[?62;4;22c", GraphicsWay::Sixel, 1024},
        {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", GraphicsWay::Kitty, 0},
        {"kitty, image refused", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c", GraphicsWay::Blocks, 0},
        {"a VT100", "\x1b[?1;2c", GraphicsWay::Blocks, 0},
        {"a VT132 (4 is its class, not sixel)", "\x1b[?4;6c", GraphicsWay::Blocks, 0},
        {"registers refused", "\x1b[?1;3;0S\x1b[?63;4c", GraphicsWay::Sixel, 0},
    };
    for (const Case &c : cases) {
        TerminalAnswers a;
        std::string rest;
        read_terminal_answers(c.answers, a, rest);
        EXPECT_TRUE(a.device_attributes) << c.terminal;
        EXPECT_EQ(choose_graphics_way(a), c.way) << c.terminal;
        EXPECT_EQ(a.colour_registers, c.registers) << c.terminal;
        EXPECT_EQ(rest, "") << c.terminal;
    }
    TerminalAnswers a;
    std::string rest;
    read_terminal_answers("\x1b[6;17;8t\x1b[4;680;800t\x1b[?80;2$y\x1b[?8452;1$y", a, rest);
    EXPECT_EQ(a.cell_width, 8);
    EXPECT_EQ(a.cell_height, 17);
    EXPECT_EQ(a.text_width, 800);
    EXPECT_EQ(a.text_height, 680);
    EXPECT_EQ(a.sixel_scrolling_mode, 2);
    EXPECT_EQ(a.cursor_beside_image_mode, 1);
    EXPECT_FALSE(a.device_attributes) << "the answers are not all in before DA1's";
}

TEST(TerminalAnswers, KeysTypedAmongTheAnswersAreKeptInOrder) {
    TerminalAnswers a;
    std::string rest;
    read_terminal_answers("q\x1b_Gi=31;OK\x1b\\\x1b[A\x1b[?62;c x", a, rest);
    EXPECT_TRUE(a.kitty);
    EXPECT_EQ(rest, "q\x1b[A x");
}

TEST(TerminalAnswers, MultiplexersAndTheConsoleAreNotAsked) {
    for (const char *term : {"tmux", "tmux-256color", "screen", "screen.xterm-256color", "linux"})
        EXPECT_TRUE(graphics_not_worth_asking(term)) << term;
    for (const char *term : {"xterm", "xterm-256color", "xterm-kitty", "foot", "", "vt340"})
        EXPECT_FALSE(graphics_not_worth_asking(term)) << term;
    GraphicsWay way;
    EXPECT_TRUE(parse_graphics_way("sixel", way) && way == GraphicsWay::Sixel);
    EXPECT_FALSE(parse_graphics_way("SIXEL", way));
}

TEST(PicturePlacement, WholeNumbersAcrossAndTheMonitorsShapeDown) {
    struct Case {
        PictureFormat format;
        TerminalGeometry terminal;
        int width, height;
    };
    PictureFormat vga480{640, 480, 1.0, 60}, text{720, 400, 1.35, 70};
    const Case cases[] = {
        {mode13_format(), geometry(100, 40, 8, 17), 640, 480},   // twice across, 12 rows for 5
        {mode13_format(), geometry(80, 24, 10, 20), 320, 240},   // 6 rows for 5
        {mode13_format(), geometry(200, 60, 10, 20), 1280, 960},
        {vga480, geometry(80, 24, 10, 20), 633, 475},            // larger than the terminal: shrunk
        {text, geometry(100, 40, 8, 17), 720, 540},
    };
    for (const Case &c : cases) {
        const PicturePlacement p = enlarge_to_fit(c.format, c.terminal, 5, 0, 0);
        EXPECT_EQ(p.width, c.width) << c.format.width << " in " << c.terminal.cols;
        EXPECT_EQ(p.height, c.height) << c.format.width << " in " << c.terminal.cols;
        EXPECT_LE(p.row * c.terminal.cell_height + p.height + 5, c.terminal.rows * c.terminal.cell_height);
        EXPECT_NEAR(2 * p.col + p.cols, c.terminal.cols, 1) << "centred";
    }
    const PicturePlacement limited = enlarge_to_fit(mode13_format(), geometry(200, 60, 10, 20), 5, 700, 700);
    EXPECT_EQ(limited.width, 640) << "the terminal's largest image";
    // Cells the terminal scales into: 4:3 to within a cell.
    const PicturePlacement k = cells_to_fill(mode13_format(), geometry(100, 40, 8, 17));
    EXPECT_EQ(k.cols, 100);   // 800 x 600 of the 800 x 680 pixels
    EXPECT_NEAR(k.cols * 8.0 / (k.rows * 17.0), 4.0 / 3, 8.0 / (k.rows * 17.0));
    EXPECT_EQ(k.col, (100 - k.cols) / 2);
}

// Each pixel of the image is the picture's pixel under it (either one at a
// boundary between two picture pixels).
void expect_picture(const SixelImage &im, const TestPicture &t, int y_from, int H = 480) {
    const int W = im.width;   // H: the whole image's height
    for (int y = 0; y < im.height; y++)
        for (int x = 0; x < W; x++) {
            const uint32_t got = im.pixels[(size_t)y * W + x];
            const int Y = y + y_from;
            const int sx0 = x * t.format.width / W, sx1 = ((x + 1) * t.format.width - 1) / W;
            const int sy0 = Y * t.format.height / H, sy1 = ((Y + 1) * t.format.height - 1) / H;
            bool ok = false;
            for (int sy = sy0; sy <= sy1 && !ok; sy++)
                for (int sx = sx0; sx <= sx1 && !ok; sx++) ok = got != kUnsetPixel && within_one_percent(got, t.rgb(sx, sy));
            ASSERT_TRUE(ok) << "image pixel " << x << "," << Y;
        }
}

TEST(SixelWriter, ThePictureEnlargedInItsOwnColoursOnlyThoseUsed) {
    TestPicture t;
    TerminalAnswers a;
    a.colour_registers = 1024;
    auto w = make_sixel_writer(a);
    w->relayout(geometry(100, 40, 8, 17));
    std::string out;
    w->draw(t.picture(), false, out);
    std::string error;
    const std::vector<SixelImage> images = sixel_images(out, &error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(images.size(), 1u);
    const SixelImage &im = images[0];
    EXPECT_EQ(im.width, 640);
    EXPECT_EQ(im.height, 480);
    EXPECT_EQ(im.defined.size(), 256u);
    // Centred: 80 of 100 columns, 29 of 40 rows (480 pixels of 17).
    EXPECT_EQ(im.col, 11);
    EXPECT_EQ(im.row, 6);
    expect_picture(im, t, 0);
    // The border around it, in its colour; the erase comes first.
    EXPECT_LT(out.find("48;2;0;255;0m\x1b[2J"), out.find("\x1bP"));

    // Only the colours the picture uses.
    std::fill(t.pixels.begin(), t.pixels.end(), 7);
    std::fill(t.pixels.begin(), t.pixels.begin() + 320 * 100, 9);
    out.clear();
    w->draw(t.picture(), true, out);
    const std::vector<SixelImage> flat = sixel_images(out);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].defined.size(), 2u);
    expect_picture(flat[0], t, 0);
    // Run-length coded: a band of one colour is a few bytes.
    EXPECT_LT(flat[0].bytes, 80u * 12);
}

TEST(SixelWriter, EveryDacLevelWithinOnePercent) {
    TestPicture t;
    TerminalAnswers a;
    auto w = make_sixel_writer(a);
    w->relayout(geometry(80, 24, 10, 20));
    std::string out;
    w->draw(t.picture(), false, out);
    const std::vector<SixelImage> images = sixel_images(out);
    ASSERT_EQ(images.size(), 1u);
    std::set<int> levels;
    for (const auto &[reg, pct] : images[0].defined) {
        (void)reg;
        for (int p : pct) levels.insert(p);
    }
    EXPECT_EQ(levels.size(), 64u) << "each 6-bit level a percentage of its own";
    // And each as the DAC's within 1% (the picture has every level in each component).
    expect_picture(images[0], t, 0, 240);
}

TEST(SixelWriter, AStillPictureSendsNothingAChangedRowOnlyItsCells) {
    TestPicture t;
    TerminalAnswers a;
    auto w = make_sixel_writer(a);
    w->relayout(geometry(100, 40, 8, 17));
    std::string out;
    w->draw(t.picture(), false, out);
    out.clear();
    t.changes = PictureChanges(320, 200);
    w->draw(t.picture(), false, out);
    EXPECT_EQ(out, "");

    for (int x = 0; x < 320; x++) t.pixels[100 * 320 + x] = 3;
    t.changes.mark_row(100);
    w->draw(t.picture(), false, out);
    const std::vector<SixelImage> images = sixel_images(out);
    ASSERT_EQ(images.size(), 1u);
    // Row 100 is image rows 240..242: the cells of rows 238..254 (cell 14).
    EXPECT_EQ(images[0].row, 6 + 14);
    EXPECT_EQ(images[0].height, 17);
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << "the border stays";
    expect_picture(images[0], t, 14 * 17);
}

// A terminal that does not say its cells' pixels: the rows of cells cannot
// be found in the image, so a changed picture goes whole, at the image's
// place; a still one still sends nothing.
TEST(SixelWriter, UnknownCellPixelsSendTheWholeImageForAChange) {
    TestPicture t;
    TerminalAnswers a;
    auto w = make_sixel_writer(a);
    w->relayout(geometry(100, 40, 0, 0));
    std::string out;
    w->draw(t.picture(), false, out);
    const std::vector<SixelImage> first = sixel_images(out);
    ASSERT_EQ(first.size(), 1u);
    out.clear();
    t.changes = PictureChanges(320, 200);
    w->draw(t.picture(), false, out);
    EXPECT_EQ(out, "");
    t.changes.mark_row(100);
    w->draw(t.picture(), false, out);
    const std::vector<SixelImage> images = sixel_images(out);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].height, first[0].height);
    EXPECT_EQ(images[0].row, first[0].row);
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << "the border stays";
}

TEST(SixelWriter, RowsOfTheirOwnPaletteAsScannedAndTooManyColoursCoarsened) {
    TestPicture t;
    // The lower half scanned with the palette reversed.
    t.rows = std::make_unique<RowPalettes>();
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) t.other_dac[i][c] = t.dac[255 - i][c];
    for (int y = 0; y < 200; y++) {
        t.rows->palette[y] = y < 100 ? t.dac : t.other_dac;
        t.rows->border[y] = 0;
    }
    TerminalAnswers a;
    a.colour_registers = 1024;
    auto w = make_sixel_writer(a);
    w->relayout(geometry(100, 40, 8, 17));
    std::string out;
    w->draw(t.picture(), false, out);
    std::vector<SixelImage> images = sixel_images(out);
    ASSERT_EQ(images.size(), 1u);
    expect_picture(images[0], t, 0);

    // 16 registers (a real VT340): every pixel still drawn, in at most 16.
    a.colour_registers = 16;
    w = make_sixel_writer(a);
    w->relayout(geometry(100, 40, 8, 17));
    out.clear();
    w->draw(t.picture(), false, out);
    images = sixel_images(out);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_LE(images[0].defined.size(), 16u);
    EXPECT_EQ(std::count(images[0].pixels.begin(), images[0].pixels.end(), kUnsetPixel), 0);
    // The modes it sets, and puts back as they were.
    a.sixel_scrolling_mode = 1;
    EXPECT_EQ(make_sixel_writer(a)->greeting(), "\x1b[?80l\x1b[?8452h");
    EXPECT_EQ(make_sixel_writer(a)->farewell(), "\x18\x1b[?80h\x1b[?8452l");
}

TEST(KittyWriter, EachChangedPictureOneImageOfItsRgbInCellsOfItsShape) {
    TestPicture t;
    t.rows = std::make_unique<RowPalettes>();
    for (int y = 0; y < 200; y++) {
        t.rows->palette[y] = y % 2 ? t.dac : t.other_dac;   // every other row black
        t.rows->border[y] = 0;
    }
    auto w = make_kitty_writer();
    w->relayout(geometry(100, 40, 8, 17));
    std::string out;
    w->draw(t.picture(), false, out);
    const std::vector<KittyImage> images = kitty_images(out);
    ASSERT_EQ(images.size(), 1u);
    const KittyImage &im = images[0];
    ASSERT_TRUE(im.decoded);
    EXPECT_EQ(im.keys.at("a"), "T");
    EXPECT_EQ(im.keys.at("f"), "24");
    EXPECT_EQ(im.keys.at("s"), "320");
    EXPECT_EQ(im.keys.at("v"), "200");
    EXPECT_EQ(im.keys.at("q"), "2");
    const PicturePlacement cells = cells_to_fill(t.format, geometry(100, 40, 8, 17));
    EXPECT_EQ(im.keys.at("c"), std::to_string(cells.cols));
    EXPECT_EQ(im.keys.at("r"), std::to_string(cells.rows));
    EXPECT_EQ(im.col, cells.col + 1);
    EXPECT_EQ(im.row, cells.row + 1);
    ASSERT_EQ(im.data.size(), 320u * 200 * 3);
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            const uint8_t *p = &im.data[((size_t)y * 320 + x) * 3];
            ASSERT_EQ(rgb32(p[0], p[1], p[2]), t.rgb(x, y)) << x << "," << y;
        }
    // Compressed: the picture's runs make it far smaller than its RGB.
    EXPECT_LT(out.size(), 320u * 200 * 3 / 2);

    out.clear();
    t.changes = PictureChanges(320, 200);
    w->draw(t.picture(), false, out);
    EXPECT_EQ(out, "") << "a still picture sends nothing";
    t.changes.mark(150, 3, 4);
    w->draw(t.picture(), false, out);
    EXPECT_EQ(kitty_images(out).size(), 1u);
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << "the border stays";
    const std::vector<KittyImage> gone = kitty_images(w->farewell());
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].keys.at("a"), "d");
    EXPECT_EQ(gone[0].keys.at("i"), im.keys.at("i"));
}

}  // namespace
