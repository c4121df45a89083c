// The window's overlay without a window: where its panels go at every
// size, which DAC entry a point is over, what its lines say, and its font.
#ifdef VGA_HAVE_WINDOW
#include <gtest/gtest.h>

#include <cstring>

#include "device/dac.h"
#include "device/timing.h"
#include "host/window/overlay.h"
#include "host/window/overlay_font.h"

namespace {

using namespace vga;

bool within(const Rect &r, Size d) { return r.x >= 0 && r.y >= 0 && r.x + r.w <= d.w && r.y + r.h <= d.h; }
bool overlap(const Rect &a, const Rect &b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// From the window's smallest size (half the framed picture) to a 4K
// screen: the figures always there and whole, at a whole scale that grows
// with the window; the grid whole where it is there, never over them.
TEST(Overlay, ThePanelsFitEveryWindowSize) {
    int last_scale = 0;
    for (int w = 164; w <= 3840; w += 7)
        for (const int h : {124, 200, 300, 480, 744, 1024, 2160}) {
            const Size d{w, h};
            const OverlayLayout l = overlay_layout(d);
            ASSERT_GE(l.scale, 1);
            ASSERT_LE(l.scale, 4);
            ASSERT_TRUE(within(l.figures, d)) << w << "x" << h;
            ASSERT_EQ(l.figures.w, kFiguresPanelW * l.scale);
            if (l.palette.w) {
                ASSERT_TRUE(within(l.palette, d)) << w << "x" << h;
                ASSERT_FALSE(overlap(l.palette, l.figures)) << w << "x" << h;
                ASSERT_EQ(l.grid.w, 16 * kPaletteCell * l.scale);
            }
            if (h == 744) {
                ASSERT_GE(l.scale, last_scale) << w;   // never smaller in a wider window
                last_scale = l.scale;
            }
        }
    EXPECT_EQ(overlay_layout(Size{164, 124}).palette.w, 0);   // no room for the grid
    EXPECT_EQ(overlay_layout(Size{984, 744}).scale, 2);       // the default window
    EXPECT_GT(overlay_layout(Size{984, 744}).palette.w, 0);
    EXPECT_EQ(overlay_layout(Size{1920, 1080}).scale, 4);
}

TEST(Overlay, EachCellNamesItsEntryAndTheGapsNone) {
    const OverlayLayout l = overlay_layout(Size{984, 744});
    const int step = kPaletteCell * l.scale;
    for (int entry = 0; entry < 256; entry++) {
        const int x = l.grid.x + (entry % 16) * step, y = l.grid.y + (entry / 16) * step;
        EXPECT_EQ(palette_entry_at(l, x, y), entry);
        EXPECT_EQ(palette_entry_at(l, x + step - 1, y + step - 1), entry);
    }
    EXPECT_EQ(palette_entry_at(l, l.grid.x - 1, l.grid.y), -1);
    EXPECT_EQ(palette_entry_at(l, l.grid.x, l.grid.y + l.grid.h), -1);
    EXPECT_EQ(palette_entry_at(overlay_layout(Size{164, 124}), 100, 100), -1);
}

TEST(Overlay, TheLinesSayTheFiguresAndFitThePanel) {
    LiveSnapshot f;
    f.last_second.seconds = 1.0;
    f.last_second.counts.refreshes = 70;
    f.last_second.counts.frames_presented = 69;
    f.last_second.counts.late = 2;
    f.last_second.counts.retraces_seen = 68;
    f.last_second.counts.frames_timed = 4;
    f.last_second.counts.frame_dots = 4 * kDotClockHz / 100;   // 10 ms each
    f.last_second.longest_frame_ms = 123.4;
    f.last_second.cpu_seconds = 0.025;
    EXPECT_EQ(figure_lines(f), (std::vector<std::string>{"LAST SECOND 70.00 HZ", "FRAMES 69 LATE 2",
                                                          "WAITS 68 CPU 2.5%", "FRAME 10.0 MAX 123 MS"}));
    f.paused = true;
    EXPECT_EQ(figure_lines(f)[0], "PAUSED: A KEY GOES ON");
    f.paused = false;
    // The largest figures still fit.
    f.last_second.counts.refreshes = f.last_second.counts.frames_presented = f.last_second.counts.retraces_seen =
        99999;
    f.last_second.counts.late = 99999;
    f.last_second.cpu_seconds = 1.5;
    f.last_second.longest_frame_ms = 99999;
    f.last_second.counts.frame_dots = 4 * kDotClockHz * 99;
    for (const bool paused : {false, true}) {
        f.paused = paused;
        for (const std::string &line : figure_lines(f)) EXPECT_LE(text_width(line), kFiguresPanelW - 8) << line;
    }

    uint8_t dac[256][3] = {};
    dac[200][0] = 63;
    dac[200][1] = 7;
    dac[200][2] = 0;
    EXPECT_EQ(palette_line(200, dac), "200: R63 G7 B0");
    EXPECT_EQ(palette_line(-1, dac), "DAC: POINT AT ONE");
    EXPECT_LE(text_width(palette_line(255, dac)), kPalettePanelW - 8);
}

// The grid shows the DAC it was given, each cell whole in the entry's
// colour; the entry pointed at gets a ring in the gaps around its cell.
TEST(Overlay, TheGridIsTheDac) {
    LiveSnapshot f;
    for (int i = 0; i < 256; i++) {
        f.dac[i][0] = (uint8_t)(i & 63);
        f.dac[i][1] = (uint8_t)(63 - (i & 63));
        f.dac[i][2] = (uint8_t)(i >> 2);
    }
    Overlay o;
    o.set_figures(f);
    const Size d{984, 744};
    const OverlayLayout l = overlay_layout(d);
    const int step = kPaletteCell * l.scale;
    o.set_pointer(l.grid.x + 5 * step + 1, l.grid.y + 2 * step + 1, true);   // entry 37
    o.compose(d);
    ASSERT_EQ(o.panels().size(), 2u);
    const OverlayPanel &p = o.panels()[1];
    const int gx = (l.grid.x - l.palette.x) / l.scale, gy = (l.grid.y - l.palette.y) / l.scale;
    for (int entry = 0; entry < 256; entry++) {
        const Rgb32 want = rgb32(widen6(f.dac[entry][0]), widen6(f.dac[entry][1]), widen6(f.dac[entry][2]));
        for (int y = 0; y < kPaletteCellColour; y++)
            for (int x = 0; x < kPaletteCellColour; x++) {
                const int px = gx + (entry % 16) * kPaletteCell + x, py = gy + (entry / 16) * kPaletteCell + y;
                ASSERT_EQ(p.pixels[(size_t)py * p.w + px], want) << entry;
            }
    }
    const int rx = gx + 5 * kPaletteCell - 1, ry = gy + 2 * kPaletteCell - 1;
    EXPECT_EQ(p.pixels[(size_t)ry * p.w + rx], rgb32(255, 255, 255));
}

// Every character the overlay writes has a glyph of its own (only '?'
// itself looks like '?'), and no two glyphs are the same.
TEST(Overlay, TheFontHasEveryCharacterTheLinesUse) {
    const std::string used = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ .,:%/-+=#()";
    auto bitmap = [](char c) {
        std::string b;
        for (int y = 0; y < kGlyphHeight; y++) b += (char)glyph_row(c, y);
        return b;
    };
    for (size_t i = 0; i < used.size(); i++) {
        EXPECT_NE(bitmap(used[i]), bitmap('?')) << used[i];
        for (size_t j = 0; j < i; j++) EXPECT_NE(bitmap(used[i]), bitmap(used[j])) << used[i] << used[j];
    }
    EXPECT_EQ(bitmap('a'), bitmap('A'));
    EXPECT_EQ(bitmap('~'), bitmap('?'));
}

}  // namespace
#endif
