// The CPU path's scaling: against the GPU path on the same picture (SDL's
// software renderer on its dummy video driver, read back), whole blocks in
// integer mode, and a frame drawn in part equal to the same frame drawn
// whole.
#ifdef VGA_HAVE_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "device/dac.h"
#include "host/window/cpu_scaler.h"
#include "host/window/gpu_presenter.h"

namespace {

using namespace vga;

// A picture with an edge at every pixel: a different colour per pixel in
// a pattern of 16 palette entries, and a border colour of its own.
std::vector<uint8_t> busy_picture(int seed = 0) {
    std::vector<uint8_t> p(kMode13Pixels);
    for (int y = 0; y < kMode13Height; y++)
        for (int x = 0; x < kMode13Width; x++) p[(size_t)y * kMode13Width + x] = (uint8_t)(1 + (x * 7 + y * 3 + seed) % 15);
    return p;
}

std::vector<Rgb32> through_palette(const std::vector<uint8_t> &pixels) {
    Rgb32 palette[256];
    palette_to_rgb32(kDefaultPalette, palette);
    std::vector<Rgb32> rgb(kMode13Pixels);
    pixels_to_rgb32(pixels.data(), palette, rgb.data(), kMode13Width * 4);
    return rgb;
}

Rgb32 colour(uint8_t index) {
    static const std::vector<Rgb32> palette = [] {
        std::vector<Rgb32> p(256);
        palette_to_rgb32(kDefaultPalette, p.data());
        return p;
    }();
    return palette[index];
}

std::vector<Rgb32> cpu_frame(Size size, ScaleMode mode, const std::vector<uint8_t> &pixels, uint8_t border) {
    CpuScaler scaler;
    scaler.set_layout(size, mode);
    std::vector<Rgb32> out((size_t)size.w * size.h, 0xDEADBEEF);
    scaler.draw(through_palette(pixels).data(), colour(border), out.data(), size.w * 4, true);
    return out;
}

// The GPU path drawn by SDL's own software renderer into a window of SDL's
// dummy driver, read back.
std::vector<Rgb32> gpu_frame(Size size, ScaleMode mode, const std::vector<uint8_t> &pixels, uint8_t border,
                             std::string &why, const RowPalettes *rows = nullptr) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    std::vector<Rgb32> out;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return out;
    }
    SDL_Window *window = SDL_CreateWindow("test", 0, 0, size.w, size.h, SDL_WINDOW_HIDDEN);
    {
        std::unique_ptr<GpuPresenter> gpu = window ? GpuPresenter::create(window, mode, why) : nullptr;
        if (gpu) {
            Picture p{pixels.data(), kDefaultPalette, border};
            p.rows = rows;
            gpu->upload(p);
            gpu->draw();
            out.resize((size_t)size.w * size.h);
            // Read back what the last present showed: the software
            // renderer keeps it in the window's surface.
            SDL_Surface *surface = SDL_GetWindowSurface(window);
            if (surface && surface->format->format == SDL_PIXELFORMAT_XRGB8888) {
                for (int y = 0; y < size.h; y++)
                    memcpy(&out[(size_t)y * size.w], (uint8_t *)surface->pixels + (size_t)y * surface->pitch,
                           (size_t)size.w * 4);
            } else {
                why = "the dummy window's surface is not XRGB8888";
                out.clear();
            }
        }
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return out;
}

// Screen columns (or rows) whose tap blends two pixels.
std::set<int> blended(const std::vector<Tap> &taps, int first) {
    std::set<int> s;
    for (size_t i = 0; i < taps.size(); i++)
        if (taps[i].weight) s.insert(first + (int)i);
    return s;
}

int channel_gap(Rgb32 a, Rgb32 b) {
    return std::max({std::abs(red_of(a) - red_of(b)), std::abs(green_of(a) - green_of(b)),
                     std::abs(blue_of(a) - blue_of(b))});
}

TEST(CpuScaler, TheSamePictureAsTheGpuPathButInTheBlendedRowsAndColumns) {
    const std::vector<uint8_t> pixels = busy_picture();
    for (const Size size : {Size{984, 744}, Size{1920, 1080}, Size{700, 500}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        std::string why;
        const std::vector<Rgb32> gpu = gpu_frame(size, ScaleMode::Sharp, pixels, 1, why);
        if (gpu.empty()) GTEST_SKIP() << "no SDL software renderer here: " << why;
        const std::vector<Rgb32> cpu = cpu_frame(size, ScaleMode::Sharp, pixels, 1);
        const Rect r = picture_rect(size);
        const std::set<int> cols = blended(sharp_taps(r.w, kMode13Width, 0, r.w), r.x);
        const std::set<int> rows = blended(sharp_taps(r.h, kMode13Height, 0, r.h), r.y);
        EXPECT_GT(rows.size(), 0u);   // 1.2 rows per row: there are blends to skip
        size_t exact = 0, differ = 0, blend_gap = 0;
        for (int y = 0; y < size.h; y++)
            for (int x = 0; x < size.w; x++) {
                const Rgb32 c = cpu[(size_t)y * size.w + x], g = gpu[(size_t)y * size.w + x];
                if (cols.count(x) || rows.count(y)) {
                    blend_gap = std::max(blend_gap, (size_t)channel_gap(c, g));
                    continue;
                }
                if (c == g) exact++;
                else if (differ++ < 5) ADD_FAILURE() << "at " << x << "," << y << ": cpu " << std::hex << c << " gpu " << g;
            }
        EXPECT_EQ(differ, 0u);
        EXPECT_GT(exact, (size_t)r.w * r.h / 4);   // a good part of the picture at any of these sizes
    }
}

TEST(CpuScaler, IntegerModeGivesEveryPixelTheSameWholeBlockOnTheBorderColour) {
    const std::vector<uint8_t> pixels = busy_picture(5);
    for (const Size size : {Size{984, 744}, Size{1920, 1080}, Size{1600, 1200}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        const std::vector<Rgb32> out = cpu_frame(size, ScaleMode::Integer, pixels, 9);
        const Size k = integer_factors(size);
        const Rect r = integer_rect(size);
        // Every screen pixel: the border outside the picture, inside it the
        // colour of the picture pixel whose block it falls in.
        size_t wrong = 0;
        for (int y = 0; y < size.h; y++)
            for (int x = 0; x < size.w; x++) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                const Rgb32 want =
                    inside ? colour(pixels[(size_t)((y - r.y) / k.h) * kMode13Width + (x - r.x) / k.w]) : colour(9);
                if (out[(size_t)y * size.w + x] != want && wrong++ < 5) ADD_FAILURE() << "at " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0u);
        // And the GPU path's integer mode draws the very same screen.
        std::string why;
        const std::vector<Rgb32> gpu = gpu_frame(size, ScaleMode::Integer, pixels, 9, why);
        if (!gpu.empty()) {
            EXPECT_TRUE(gpu == out);
        }
    }
}

TEST(CpuScaler, AFrameDrawnOnlyWhereItChangedEqualsTheSameFrameDrawnWhole) {
    const Size size{984, 744};
    std::vector<uint8_t> before = busy_picture(0), after = before;
    for (int y : {0, 57, 58, 130, 199})
        for (int x = 0; x < kMode13Width; x++) after[(size_t)y * kMode13Width + x] = (uint8_t)(200 + x % 50);
    for (ScaleMode mode : {ScaleMode::Sharp, ScaleMode::Integer}) {
        CpuScaler scaler;
        scaler.set_layout(size, mode);
        std::vector<Rgb32> out((size_t)size.w * size.h);
        scaler.draw(through_palette(before).data(), colour(1), out.data(), size.w * 4, true);
        // Row by row, as the presenter sends the rows that changed.
        for (int y : {0, 57, 130, 199}) {
            const int last = y == 57 ? 58 : y;
            const CpuScaler::Rows rows =
                scaler.draw(through_palette(after).data(), colour(1), out.data(), size.w * 4, false, y, last);
            EXPECT_LT(rows.top, rows.bottom);
            EXPECT_LE(rows.bottom - rows.top, 4 * (last - y + 1) + 2) << "only the rows the change reaches";
        }
        EXPECT_TRUE(out == cpu_frame(size, mode, after, 1)) << (mode == ScaleMode::Sharp ? "sharp" : "integer");
    }
}

TEST(CpuScaler, TapsBlendByAreaOnlyWhereAScreenPixelStraddlesAnEdge) {
    // 3.6 screen rows per picture row: 4, 3 or 4 whole rows and a blended one
    // between; never two blends in a row.
    const std::vector<Tap> rows = sharp_taps(720, 200, 0, 720);
    int previous_index = 0;
    for (size_t i = 0; i < rows.size(); i++) {
        EXPECT_LE(rows[i].weight, 255);
        if (i) {
            EXPECT_FALSE(rows[i].weight && rows[i - 1].weight) << i;
        }
        EXPECT_GE(rows[i].index, previous_index);
        previous_index = rows[i].index;
    }
    EXPECT_EQ(rows.back().index, 199);
    // The screen row covering [5*200/720 ...]: row 3 of the screen spans
    // 0.8333..1.1111 picture rows: 0.1111/0.2778 of it is row 1.
    EXPECT_EQ(rows[3].index, 0);
    EXPECT_NEAR(rows[3].weight, 256 * 0.4, 1);
    // A whole multiple never blends.
    for (const Tap &t : sharp_taps(960, 320, 0, 960)) EXPECT_EQ(t.weight, 0);
}

// Each blend's weight is the nearest 256th of the share the next picture
// pixel has: of the screen pixel's area when enlarging, of the distance
// between the two nearest centres when shrinking. Sizes of every kind: a
// little over the picture, between whole multiples, a tall screen's.
TEST(CpuScaler, EachBlendWeightIsTheNearest256thOfTheNextPixelsShare) {
    const struct {
        int out, in;
    } cases[] = {{400, 320}, {641, 320}, {1000, 320}, {1366, 320}, {1920, 320}, {240, 200},
                 {601, 200}, {720, 200}, {1080, 200}, {1440, 200}, {250, 320}, {150, 200}};
    for (const auto &c : cases) {
        const std::vector<Tap> taps = sharp_taps(c.out, c.in, 0, c.out);
        int blends = 0;
        for (int x = 0; x < c.out; x++) {
            const Tap t = taps[(size_t)x];
            const double per = (double)c.in / c.out;   // picture pixels a screen pixel spans
            double share;
            if (c.out >= c.in) share = std::max(0.0, ((x + 1) * per - (t.index + 1)) / per);
            else share = (x + 0.5) * per - 0.5 - t.index;
            if (t.index + 1 >= c.in) share = 0;   // nothing after the last pixel
            EXPECT_LE(std::abs(t.weight - share * 256), 0.5 + 1e-9)
                << c.out << " from " << c.in << ", screen pixel " << x << ": weight " << t.weight;
            blends += t.weight != 0;
        }
        EXPECT_EQ(blends > 0, c.out % c.in != 0) << c.out << " from " << c.in;   // a whole multiple never blends
    }
}

// A border changed while the beam drew the picture: beside each row its own,
// on both paths; above the picture the first row's, below it the last's.
TEST(CpuScaler, ABorderPerRowIsDrawnBesideEachRowOnBothPaths) {
    const Size size{1200, 600};   // the picture about 800 wide in the middle: wide borders each side
    const std::vector<uint8_t> pixels = busy_picture();
    RowPalettes rows{};
    std::vector<Rgb32> borders(kMode13Height);
    for (int y = 0; y < kMode13Height; y++) {
        rows.palette[y] = kDefaultPalette;
        rows.border[y] = (uint8_t)(y < 50 ? 1 : y < 120 ? 4 : 14);
        borders[(size_t)y] = colour(rows.border[y]);
    }
    CpuScaler scaler;
    scaler.set_layout(size, ScaleMode::Sharp);
    std::vector<Rgb32> cpu((size_t)size.w * size.h, 0xDEADBEEF);
    scaler.draw(through_palette(pixels).data(), borders[0], cpu.data(), size.w * 4, true, 0, kMode13Height - 1,
                borders.data());
    std::string why;
    const std::vector<Rgb32> gpu = gpu_frame(size, ScaleMode::Sharp, pixels, rows.border[0], why, &rows);
    for (const std::vector<Rgb32> *frame : {(const std::vector<Rgb32> *)&cpu, &gpu}) {
        if (frame->empty()) continue;   // no SDL software renderer here
        const char *path = frame == &cpu ? "CPU" : "GPU";
        for (int row : {0, 25, 49, 50, 119, 120, 199}) {
            const Rect place = scaler.place();   // the GPU path's too
            const int y = place.y + (int)((row + 0.5) * place.h / kMode13Height);
            EXPECT_EQ((*frame)[(size_t)y * size.w], borders[(size_t)row]) << path << " row " << row;
            EXPECT_EQ((*frame)[(size_t)y * size.w + size.w - 1], borders[(size_t)row]) << path << " row " << row;
        }
    }
    if (gpu.empty()) GTEST_SKIP() << "the GPU path not checked: " << why;
}

}  // namespace
#endif
