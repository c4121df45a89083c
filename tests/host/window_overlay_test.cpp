// F1's overlay in the window on a private X server (Xvfb): drawn over the
// picture and nowhere else, its grid the DAC's colours, the entry under the
// pointer marked, and neither the screenshot (F12) nor the recording ever
// touched by it.
#ifdef HAVE_X_SERVER_SUPPORT
#include <gtest/gtest.h>

#include <png.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "contracts/picture.h"
#include "host/window/overlay.h"
#include "support/gif_frames.h"
#include "support/run_program.h"
#include "support/tmux_session.h"   // eventually
#include "support/tools.h"
#include "support/x_server.h"
#include "support/xvfb_window_test.h"

namespace {

using namespace std::chrono_literals;

// still_picture's picture and palette.
uint8_t index_at(int x, int y) { return (uint8_t)(x + y); }
// Entry i in the DAC's 6-bit levels, widened to 8 bits: red climbs and green falls over each run
// of 64 entries, blue rises by one every four. Entry 37 is (37, 26, 9) before widening, entry 255
// is (63, 0, 63).
Rgb colour_of(int i) {
    return Rgb{vga::widen6((uint8_t)(i % 64)), vga::widen6((uint8_t)(63 - i % 64)), vga::widen6((uint8_t)(i / 4))};
}
// Exact, with no slack: one level of difference in one channel counts as a change.
bool same(const Rgb &a, const Rgb &b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Both vectors stay empty when the file cannot be opened or is not a 320x200 palette image.
struct Png {
    std::vector<uint8_t> index;
    std::vector<Rgb> palette;
};

// Keeps the palette indices as stored, with no expansion to RGB, so a test can tell two entries of
// the same colour apart.
Png read_indexed_png(const std::string &path) {
    Png out;
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Built before setjmp, so that a libpng error jumping back there skips no constructor or
    // destructor of these vectors.
    std::vector<uint8_t> pixels(64000);
    std::vector<png_bytep> rows(200);
    for (int y = 0; y < 200; y++) rows[y] = &pixels[(size_t)y * 320];
    // Zero on the first pass; a libpng error returns here with another value and falls through to
    // the clean-up below.
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_read_info(png, info);
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_image_width(png, info) == 320 &&
            png_get_image_height(png, info) == 200) {
            // This array belongs to the info struct, so its entries are copied out before that is
            // destroyed.
            png_colorp palette = nullptr;
            int entries = 0;
            png_get_PLTE(png, info, &palette, &entries);
            for (int i = 0; i < entries; i++) out.palette.push_back(Rgb{palette[i].red, palette[i].green, palette[i].blue});
            png_read_image(png, rows.data());
            // Set only after the whole image has been read: an error on the way leaves index
            // empty, which callers can test for.
            out.index = pixels;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    fclose(file);
    return out;
}

class WindowOverlay : public XvfbWindowTest {
protected:
    void SetUp() override {
        XvfbWindowTest::SetUp();
        dir_ = scratch_dir();
    }

    Screenshot grab(const std::string &name) {
        Screenshot s = x_->grab_screen();
        s.save_png(dir_ + "/" + name + ".png");   // to look at when a test fails
        return s;
    }

    std::string dir_;
};

// One run of the program, whose stages lean on each other: the overlay stays on from the first F1
// to the second, and each grab is the baseline for a later one.
TEST_F(WindowOverlay, F1DrawsOverThePictureAloneNotOverScreenshotOrRecording) {
    const std::string gif = dir_ + "/still.gif";
    std::map<std::string, std::string> e = env();
    e["VGA_RECORD"] = gif;
    RunningProgram p(STILL_PICTURE_PATH, e, dir_);
    const unsigned long w = x_->wait_for_window(p.pid(), 20);
    ASSERT_NE(w, 0u) << p.err_so_far();
    const std::string focus = "windowfocus --sync " + std::to_string(w);
    std::this_thread::sleep_for(700ms);
    const ScreenRect win = x_->window_rect(w);
    // Compared pixel by pixel with the overlay's grab and again with the last one, so the picture
    // must have settled by now.
    const Screenshot plain = grab("plain");

    xdotool(focus + " key F1");
    std::this_thread::sleep_for(800ms);   // the figures come every tenth of a second
    const Screenshot over = grab("overlay");
    // The layout's rectangles count from the window's corner, the grabs from the screen's: win.x
    // and win.y are added wherever the two meet.
    const vga::OverlayLayout l = vga::overlay_layout(vga::Size{win.w, win.h});
    ASSERT_GT(l.palette.w, 0) << "the default window has room for the grid";
    auto in = [&](const vga::Rect &r, int x, int y) {
        return x >= win.x + r.x && x < win.x + r.x + r.w && y >= win.y + r.y && y < win.y + r.y + r.h;
    };
    int changed_inside = 0;
    for (int y = win.y; y < win.y + win.h; y++)
        for (int x = win.x; x < win.x + win.w; x++) {
            const bool inside = in(l.figures, x, y) || in(l.palette, x, y);
            const bool differs = !same(over.at(x, y), plain.at(x, y));
            if (!inside) {
                ASSERT_FALSE(differs) << "outside the overlay at " << x - win.x << "," << y - win.y;
            }
            changed_inside += differs;
        }
    // Counted over both boxes together, a pixel lying in both only once, and held against half the
    // area of the figures' box.
    EXPECT_GT(changed_inside, l.figures.w * l.figures.h / 2);
    // Each cell, all through, the colour of its entry of the DAC.
    const int step = vga::kPaletteCell * l.scale, colour = vga::kPaletteCellColour * l.scale;
    // Sixteen entries to a row: entry 37 is in column 5 (37 % 16), row 2 (37 / 16).
    for (int entry = 0; entry < 256; entry++) {
        const int cx = win.x + l.grid.x + (entry % 16) * step, cy = win.y + l.grid.y + (entry / 16) * step;
        for (int dy = 0; dy < colour; dy++)
            for (int dx = 0; dx < colour; dx++)
                ASSERT_TRUE(same(over.at(cx + dx, cy + dy), colour_of(entry))) << "entry " << entry;
    }

    // The pointer over entry 37: a white ring round its cell, and the line
    // under the grid names it.
    const int px = l.grid.x + 5 * step + step / 2, py = l.grid.y + 2 * step + step / 2;
    // With --window the coordinates are the window's own, so win.x and win.y are not added here.
    xdotool("mousemove --window " + std::to_string(w) + " " + std::to_string(px) + " " + std::to_string(py));
    std::this_thread::sleep_for(500ms);
    const Screenshot pointed = grab("pointed");
    // One pixel left of and above the cell's corner, outside the square of colour checked before.
    // It must be white now and not in the earlier grab, so that the pointer is what made it so.
    const int ring_x = win.x + l.grid.x + 5 * step - 1, ring_y = win.y + l.grid.y + 2 * step - 1;
    EXPECT_TRUE(same(pointed.at(ring_x, ring_y), Rgb{255, 255, 255}));
    EXPECT_FALSE(same(over.at(ring_x, ring_y), Rgb{255, 255, 255}));
    int label_changed = 0;
    // The strip from the grid's bottom to the bottom of the palette's box, where the entry's line
    // appears.
    for (int y = win.y + l.grid.y + l.grid.h; y < win.y + l.palette.y + l.palette.h; y++)
        for (int x = win.x + l.palette.x; x < win.x + l.palette.x + l.palette.w; x++)
            label_changed += !same(pointed.at(x, y), over.at(x, y));
    EXPECT_GT(label_changed, 0);

    // F12 with the overlay on: the picture as the program drew it.
    xdotool(focus + " key F12");
    std::string path;
    ASSERT_TRUE(eventually(
        [&] {
            const std::string &err = p.err_so_far();
            const size_t at = err.find("vga: screenshot saved to ");
            // Waits for the line's end as well: standard error may be read halfway through the
            // message, which would give a cut path.
            if (at == std::string::npos || err.find('\n', at) == std::string::npos) return false;
            // 25 is the length of the message before the path, its last space included.
            path = err.substr(at + 25, err.find('\n', at) - at - 25);
            return true;
        },
        10))
        << p.err_so_far();
    const Png shot = read_indexed_png(path);
    // Stops here if the file could not be read, before the loops below index into it.
    ASSERT_EQ(shot.index.size(), 64000u) << path;
    ASSERT_EQ(shot.palette.size(), 256u);
    // Indices wrap at 256: the last pixel, (319, 199), sums to 518 and must hold 6.
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) ASSERT_EQ(shot.index[(size_t)y * 320 + x], index_at(x, y)) << x << "," << y;
    for (int i = 0; i < 256; i++) ASSERT_TRUE(same(shot.palette[(size_t)i], colour_of(i))) << i;

    // F1 again: the picture whole, as before.
    xdotool(focus + " key F1");
    std::this_thread::sleep_for(600ms);
    const Screenshot after = grab("after");
    for (int y = win.y; y < win.y + win.h; y++)
        for (int x = win.x; x < win.x + win.w; x++)
            ASSERT_TRUE(same(after.at(x, y), plain.at(x, y))) << x - win.x << "," << y - win.y;

    xdotool(focus + " key x");
    const RunResult r = p.finish(20);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The recording: the picture being made, then the picture, still,
    // through F1, the pointer and F12.
    std::string error;
    // Read only after the program has ended, when it can no longer be writing the file.
    const std::vector<GifFrame> frames = read_gif_frames(gif, error);
    ASSERT_EQ(error, "");
    ASSERT_FALSE(frames.empty());
    // A low ceiling, since changes on the screen that leaked into the recording could show up as
    // further frames.
    EXPECT_LE(frames.size(), 4u);
    const GifFrame &last = frames.back();
    // The frames hold colours, not indices, so the expected index goes through the palette: (300,
    // 100) gives 400, wrapped to 144, whose 6-bit levels are (16, 47, 36).
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            const size_t at = (size_t)y * 320 + x;
            ASSERT_TRUE(same(last.rgb[at], colour_of(index_at(x, y)))) << x << "," << y;
        }
}

}  // namespace
#endif
