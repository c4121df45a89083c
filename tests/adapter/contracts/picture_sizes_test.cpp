// Pictures of other sizes than mode 0x13's, through every consumer: each
// follows the format that comes with the picture, and a mode change in the
// middle of a run (another size) reaches each of them whole.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "contracts/picture.h"
#include "contracts/recorder.h"
#include "core/monitor.h"
#include "device/timing.h"
#include "host/terminal/cell_picture.h"
#include "support/gif_frames.h"
#include "support/run_program.h"
#ifdef VGA_HAVE_WINDOW
#include "host/window/cpu_scaler.h"
#include "host/window/window_geometry.h"
#endif

namespace {

using namespace vga;

const PictureFormat k640x480{640, 480, 1.0, 25175000.0 / (800 * 525)};

// A picture whose four quarters are colours 1 to 4 (red, green, blue, white).
struct Quarters {
    PictureFormat format;
    std::vector<uint8_t> pixels;
    uint8_t dac[256][3] = {};

    explicit Quarters(const PictureFormat &f) : format(f), pixels((size_t)f.pixels()) {
        for (int y = 0; y < f.height; y++)
            for (int x = 0; x < f.width; x++)
                pixels[(size_t)y * f.width + x] = (uint8_t)(1 + (x >= f.width / 2) + 2 * (y >= f.height / 2));
        const uint8_t colours[5][3] = {{0, 0, 0}, {63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 63}};
        std::memcpy(dac, colours, sizeof colours);
    }
    Picture picture() const {
        Picture p{pixels.data(), dac, 0};
        p.format = format;
        return p;
    }
};

TEST(PictureFormat, PixelsPerUnitNameEachShapeInSmallestWholeNumbers) {
    struct Case {
        double shape;
        uint32_t across, down;
    } cases[] = {{1.2, 6, 5}, {1.0, 1, 1}, {1.35, 27, 20}, {2.4, 12, 5}};
    for (const Case &c : cases) {
        PictureFormat f;
        f.pixel_shape = c.shape;
        const PixelsPerUnit u = pixels_per_unit(f);
        EXPECT_EQ(u.across, c.across) << c.shape;
        EXPECT_EQ(u.down, c.down) << c.shape;
    }
    // Every VGA picture fills a 4:3 screen.
    EXPECT_NEAR(mode13_format().aspect(), 4.0 / 3, 1e-9);
    EXPECT_NEAR(k640x480.aspect(), 4.0 / 3, 1e-9);
}

TEST(PictureFormat, AnotherSizeChangesEveryRowAndTheKeptCopyFollowsIt) {
    Quarters small(mode13_format()), large(k640x480);
    const PictureChanges c = find_changes(small.picture(), large.picture());
    EXPECT_EQ(c.width(), 640);
    EXPECT_EQ(c.height(), 480);
    EXPECT_EQ(c.first_row(), 0);
    EXPECT_EQ(c.last_row(), 479);
    EXPECT_EQ(c.row(479).x1, 640);

    FrameCopy copy;
    copy.assign(small.picture());
    copy.assign_changed(large.picture(), c);
    const Picture kept = copy.picture();
    EXPECT_EQ(kept.format, k640x480);
    ASSERT_EQ(copy.pixels.size(), (size_t)640 * 480);
    EXPECT_EQ(std::memcmp(copy.pixels.data(), large.pixels.data(), copy.pixels.size()), 0);
    EXPECT_EQ(kept.changes->last_row(), 479);

    // A picture that replaces one of another size before anyone saw it
    // changes all of it, whatever it says of itself.
    PictureChanges one_row(640, 480);
    one_row.mark(3, 0, 1);
    Picture later = large.picture();
    later.changes = &one_row;
    FrameCopy pending;
    pending.assign(small.picture());
    pending.replace(later);
    EXPECT_EQ(pending.changes.first_row(), 0);
    EXPECT_EQ(pending.changes.last_row(), 479);
}

// A text mode's characters travel with its picture into a kept copy, and
// leave it when a graphics picture follows.
TEST(PictureFormat, AKeptCopyHoldsTheTextScreenOfATextPictureOnly) {
    const PictureFormat text_format{720, 400, 1.35, 28322000.0 / (900 * 449)};
    Quarters text_mode(text_format), graphics(mode13_format());
    TextScreen screen;
    screen.cell(24, 79) = TextCell{'Z', 0x1E};
    screen.cursor_row = 24;
    Picture with_text = text_mode.picture();
    with_text.text = &screen;

    FrameCopy copy;
    copy.assign(with_text);
    screen.cell(24, 79).character = 'A';   // the copy is its own
    ASSERT_NE(copy.picture().text, nullptr);
    EXPECT_EQ(copy.picture().text->cell(24, 79), (TextCell{'Z', 0x1E}));
    EXPECT_EQ(copy.picture().text->cursor_row, 24);

    copy.assign_changed(graphics.picture(), find_changes(with_text, graphics.picture()));
    EXPECT_EQ(copy.picture().text, nullptr);
    copy.replace(with_text);
    ASSERT_NE(copy.picture().text, nullptr);
    EXPECT_EQ(copy.picture().text->cell(24, 79).character, 'A');
}

TEST(PictureFormat, ARecordingKeepsItsFirstSizeAndScalesALaterMode) {
    const std::string path = scratch_dir() + "/sizes.gif";
    Quarters first(k640x480), second(mode13_format());
    second.dac[1][1] = 63;   // its top left quarter yellow, so the two differ
    {
        auto rec = open_gif_recorder(path, RecordOptions{true, 0});
        rec->frame(first.picture(), refresh_time(1));
        rec->frame(second.picture(), refresh_time(3));
        ASSERT_TRUE(rec->finish(refresh_time(5)));
    }
    std::string error;
    const std::vector<GifFrame> frames = read_gif_frames(path, error);
    ASSERT_EQ(frames.size(), 2u) << error;
    // 640x480 throughout: the second frame is mode 0x13's picture enlarged.
    ASSERT_EQ(frames[1].index.size(), (size_t)640 * 480);
    auto at = [&](int x, int y) { return frames[1].rgb[(size_t)y * 640 + x]; };
    EXPECT_EQ(at(0, 0), (Rgb{255, 255, 0}));
    EXPECT_EQ(at(639, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(at(0, 479), (Rgb{0, 0, 255}));
    EXPECT_EQ(at(639, 479), (Rgb{255, 255, 255}));
    EXPECT_EQ(at(319, 239), (Rgb{255, 255, 0}));
    EXPECT_EQ(at(320, 240), (Rgb{255, 255, 255}));
}

TEST(PictureFormat, TheTerminalsCellsFollowAPictureOfAnotherSize) {
    CellLayout layout;
    layout.cols = layout.term_cols = 80;
    layout.rows = layout.term_rows = 30;
    layout.width = 80;
    layout.height = 60;
    CellPicture cells(layout);
    std::vector<Cell> out;
    Quarters small(mode13_format()), large(k640x480);
    cells.compose(small.picture(), out);
    cells.compose(large.picture(), out);   // another mode, after the first picture
    ASSERT_EQ(out.size(), (size_t)80 * 30);
    EXPECT_EQ(out[0].top, rgb32(255, 0, 0));
    EXPECT_EQ(out[79].top, rgb32(0, 255, 0));
    EXPECT_EQ(out[29 * 80].bottom, rgb32(0, 0, 255));
    EXPECT_EQ(out[29 * 80 + 79].bottom, rgb32(255, 255, 255));
}

#ifdef VGA_HAVE_WINDOW
TEST(PictureFormat, TheWindowScalesSquarePixelsByEqualFactors) {
    // A 640x480 picture in twice its size: every pixel a 2x2 block.
    EXPECT_EQ(integer_factors(Size{1280, 960}, k640x480).w, 2);
    EXPECT_EQ(integer_factors(Size{1280, 960}, k640x480).h, 2);
    // Mode 0x13's in the same: blocks as near 1.2 times as tall as wide as
    // whole numbers go (4 rows high: 3 across, 1.33, beats 4 across, 1.0).
    const Size k = integer_factors(Size{1280, 960}, mode13_format());
    EXPECT_EQ(k.w, 3);
    EXPECT_EQ(k.h, 4);
    const Size tall = integer_factors(Size{1920, 1200}, mode13_format());
    EXPECT_EQ(tall.w, 5);
    EXPECT_EQ(tall.h, 6);

    Quarters large(k640x480);
    std::vector<Rgb32> rgb((size_t)640 * 480);
    const Rgb32 colours[5] = {0, rgb32(255, 0, 0), rgb32(0, 255, 0), rgb32(0, 0, 255), rgb32(255, 255, 255)};
    for (size_t i = 0; i < rgb.size(); i++) rgb[i] = colours[large.pixels[i]];
    CpuScaler scaler;
    scaler.set_layout(Size{1280, 960}, ScaleMode::Integer, k640x480);
    std::vector<Rgb32> surface((size_t)1280 * 960);
    scaler.draw(rgb.data(), 0, surface.data(), 1280 * 4, true);
    const Rect place = scaler.place();
    EXPECT_EQ(place, (Rect{0, 0, 1280, 960}));
    EXPECT_EQ(surface[0], colours[1]);
    EXPECT_EQ(surface[1279], colours[2]);
    EXPECT_EQ(surface[(size_t)959 * 1280], colours[3]);
    EXPECT_EQ(surface[(size_t)480 * 1280 + 640], colours[4]);
    EXPECT_EQ(surface[(size_t)479 * 1280 + 639], colours[1]);
}
#endif

}  // namespace
