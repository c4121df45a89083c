// Each example run as a user would, headless on the virtual clock, ended by
// a scripted key, its recording read back and compared with what the example
// is meant to show.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "PALETTE.h"
#include "VGALIB.h"
#include "rasterbars_scene.h"
#include "shapes_scene.h"
#include "sprites_scene.h"
#include "support/gif_frames.h"
#include "support/run_program.h"

namespace {

struct Recorded {
    RunResult result;
    std::vector<GifFrame> frames;
};

// The limit is for a hang only: on the virtual clock a run takes the host
// time its work does, and a sanitized build on a loaded host records the
// palette example's 460 refreshes in over a minute.
constexpr double kExampleLimitS = 240;

Recorded run_example(const std::string &program, int refreshes) {
    const std::string gif = scratch_dir() + "/example.gif";
    Recorded r;
    r.result = run_program(program,
                           {{"VGA_DISPLAY", "none"},
                            {"VGA_CLOCK", "virtual"},
                            {"VGA_KEY_AFTER", std::to_string(refreshes)},
                            {"VGA_RECORD", gif},
                            {"VGA_RECORD_RATE", "exact"}},
                           kExampleLimitS);
    std::string error;
    r.frames = read_gif_frames(gif, error);
    return r;
}

// The default palette as the monitor shows it.
Rgb shown(uint8_t index) {
    static uint8_t dac[256][3];
    static bool loaded = false;
    if (!loaded) {
        IniMode(0x13);   // this process's own adapter: headless, virtual clock
        GetPal(&dac[0][0]);
        loaded = true;
    }
    auto widen = [](uint8_t v) { return (uint8_t)((v * 255 + 31) / 63); };
    return Rgb{widen(dac[index][0]), widen(dac[index][1]), widen(dac[index][2])};
}

int differing_pixels(const GifFrame &f, const std::vector<uint8_t> &screen) {
    int wrong = 0;
    for (int i = 0; i < 64000; i++) wrong += !(f.rgb[i] == shown(screen[i]));
    return wrong;
}

TEST(Examples, ShapesPileUpFrameByFrame) {
    const Recorded r = run_example(SHAPES_PATH, 120);
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    EXPECT_EQ(r.result.out, "");
    ASSERT_EQ(r.frames.size(), 120u);

    ShapesScene scene;
    std::vector<uint8_t> screen(64000, 0);
    int colours_seen[256] = {};
    for (uint32_t n = 1; n <= 120; n++) {
        scene.draw_frame(n, screen.data());
        if (n == 1 || n == 60 || n == 120) {
            EXPECT_EQ(differing_pixels(r.frames[n - 1], screen), 0) << "frame " << n;
        }
    }
    for (uint8_t v : screen) colours_seen[v] = 1;
    int colours = 0;
    for (int c : colours_seen) colours += c;
    EXPECT_GT(colours, 40);   // many colours, not a few
}

TEST(Examples, SpritesBounceClippedAtEveryEdge) {
    const Recorded r = run_example(SPRITES_PATH, 200);
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    ASSERT_EQ(r.frames.size(), 200u);

    SpritesScene *scene = new SpritesScene;
    std::vector<uint8_t> screen(64000, 0);
    bool off[4] = {};   // some ball partly past the left, right, top, bottom edge
    for (int n = 1; n <= 200; n++) {
        for (const Ball &b : scene->balls) {
            off[0] |= b.x < 0;
            off[1] |= b.x + b.size > 320;
            off[2] |= b.y < 0;
            off[3] |= b.y + b.size > 200;
        }
        scene->draw_frame(screen.data());
        if (n % 50 == 1 || n == 200) {
            EXPECT_EQ(differing_pixels(r.frames[n - 1], screen), 0) << "frame " << n;
        }
    }
    EXPECT_TRUE(off[0] && off[1] && off[2] && off[3]);
    // The background shows through the balls' transparent corners.
    const Ball &b = SpritesScene().balls[0];
    EXPECT_EQ(r.frames[0].rgb[b.y * 320 + b.x], shown((uint8_t)(16 + (b.y / 8) % 16)));
    delete scene;
}

TEST(Examples, PaletteFadesGreysWhitensAndCycles) {
    // 1 + 63 (in) + 126 (grey) + 126 (white) + 63 (out) + 63 (in) + cycling.
    const Recorded r = run_example(PALETTE_EXAMPLE_PATH, 460);
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    ASSERT_FALSE(r.frames.empty());

    uint8_t picture[768];
    std::vector<uint8_t> pixels(64000);
    ASSERT_EQ(GetPcx(PICTURE_PATH, pixels.data(), picture, 0), 1);
    auto widen = [](uint8_t v) { return (uint8_t)((v * 255 + 31) / 63); };
    auto picture_colour = [&](int index, int shift) {
        const int e = (index + shift) % 256;
        return Rgb{widen(picture[3 * e]), widen(picture[3 * e + 1]), widen(picture[3 * e + 2])};
    };
    auto is = [&](const GifFrame &f, auto colour_of) {
        for (int i = 0; i < 64000; i += 97)
            if (!(f.rgb[i] == colour_of(pixels[i]))) return false;
        return true;
    };
    auto find = [&](size_t from, auto colour_of) {
        for (size_t k = from; k < r.frames.size(); k++)
            if (is(r.frames[k], colour_of)) return k;
        return r.frames.size();
    };

    EXPECT_TRUE(is(r.frames[0], [](int) { return Rgb{0, 0, 0}; }));          // black to start
    const size_t in = find(1, [&](int i) { return picture_colour(i, 0); });   // faded in
    ASSERT_LT(in, r.frames.size());
    const size_t grey = find(in, [&](int i) {
        const int m = (picture[3 * i] + picture[3 * i + 1] + picture[3 * i + 2]) / 3;
        return Rgb{widen((uint8_t)m), widen((uint8_t)m), widen((uint8_t)m)};
    });
    ASSERT_LT(grey, r.frames.size());
    const size_t white = find(grey, [](int) { return Rgb{255, 255, 255}; });
    ASSERT_LT(white, r.frames.size());
    const size_t black = find(white, [](int) { return Rgb{0, 0, 0}; });
    ASSERT_LT(black, r.frames.size());
    const size_t again = find(black, [&](int i) { return picture_colour(i, 0); });
    ASSERT_LT(again, r.frames.size());
    // Then each refresh shows the palette rotated one entry further.
    ASSERT_LT(again + 3, r.frames.size());
    for (int k = 1; k <= 3; k++) EXPECT_TRUE(is(r.frames[again + k], [&](int i) { return picture_colour(i, k); })) << k;
    EXPECT_EQ(in, 63u);   // 63 loads after the black start
}

// Colour 0 changes at every line and the picture's colours at the middle
// one: each recorded row shows the bar colour set for its first line, and
// the rings the top or the bottom palette by the half they are in.
TEST(Examples, RasterBarsMoveBehindAPictureInTwoPalettes) {
    const Recorded r = run_example(RASTERBARS_PATH, 40);
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    EXPECT_EQ(r.result.out, "");
    ASSERT_GE(r.frames.size(), 30u);

    std::vector<uint8_t> screen(64000);
    rasterbars::draw_picture(screen.data());
    auto widen = [](rasterbars::Colour c) {
        auto w = [](uint8_t v) { return (uint8_t)((v * 255 + 31) / 63); };
        return Rgb{w(c.r), w(c.g), w(c.b)};
    };
    // Which of the program's frames a recorded frame shows: the one whose
    // bars its colour-0 pixels match.
    auto frame_shown = [&](const GifFrame &f) -> int {
        for (uint32_t n = 0; n < 200; n++) {
            bool all = true;
            for (int y = 0; y < 200 && all; y++)
                for (int x = 0; x < 320 && all; x += 3)
                    if (screen[y * 320 + x] == 0) all = f.rgb[y * 320 + x] == widen(rasterbars::bar_colour(n, 2 * y));
            if (all) return (int)n;
        }
        return -1;
    };
    int last = -1;
    for (size_t k = 1; k < r.frames.size(); k++) {
        const GifFrame &f = r.frames[k];
        const int n = frame_shown(f);
        ASSERT_GE(n, 0) << "recorded frame " << k << " shows bars of no frame";
        if (last >= 0) {
            EXPECT_EQ(n, last + 1) << "recorded frame " << k;
        }
        last = n;
        for (int i = 0; i < 64000; i++) {
            const uint8_t v = screen[i];
            if (v == 0) continue;
            const Rgb want = widen(i / 320 < 100 ? rasterbars::top_colour(v - 1) : rasterbars::bottom_colour(v - 1));
            ASSERT_EQ(f.rgb[i], want) << "recorded frame " << k << " row " << i / 320;
        }
    }
    // The bars move: many rows of the first frame and the last differ.
    int rows_moved = 0;
    for (int y = 0; y < 200; y++) rows_moved += !(r.frames[1].rgb[y * 320] == r.frames.back().rgb[y * 320]);
    EXPECT_GT(rows_moved, 50);
}

// A colour picked from the bar, a stroke dragged with the left button, one
// rubbed out with the right; the cursor over the picture, not in it.
TEST(Examples, PaintDrawsWhereTheMouseIsDraggedInTheColourPicked) {
    const std::string gif = scratch_dir() + "/paint.gif";
    const RunResult result = run_program(PAINT_PATH,
                                         {{"VGA_DISPLAY", "none"},
                                          {"VGA_CLOCK", "virtual"},
                                          {"VGA_KEY_AFTER", "40"},
                                          {"VGA_RECORD", gif},
                                          {"VGA_MOUSE", "3:250,192:L 5:250,192 "            // colour 12
                                                        "7:20,50:L 9:120,50:L 11:120,50 "    // a stroke across
                                                        "13:60,50:R 15:80,50:R 17:80,50 "    // part rubbed out
                                                        "20:200,120"}});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::string error;
    const std::vector<GifFrame> frames = read_gif_frames(gif, error);
    ASSERT_FALSE(frames.empty()) << error;
    const GifFrame &f = frames.back();
    auto at = [&](int x, int y) { return f.rgb[(size_t)(y * 320 + x)]; };
    struct Expect {
        int x, y;
        uint8_t colour;
        const char *what;
    };
    const Expect expect[] = {
        {20, 50, 12, "the stroke's start"}, {50, 52, 12, "along it, within the brush"}, {119, 48, 12, "its end"},
        {70, 50, 0, "rubbed out"},          {70, 56, 0, "below the brush"},             {250, 192, 12, "the swatch"},
        {241, 188, 15, "the chosen swatch framed"}, {201, 123, 15, "the cursor's inside, where the mouse ended"},
        {215, 120, 0, "beside the cursor"},
    };
    for (const Expect &e : expect) EXPECT_EQ(at(e.x, e.y), shown(e.colour)) << e.what << " at " << e.x << "," << e.y;
}

}  // namespace
