// Screenshots read back with libpng: the pixels as indices, the DAC as the
// palette, the pixel shape, and files that are never half-written or
// written over.
#ifdef VGA_HAVE_WINDOW
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "host/window/screenshot_png.h"
#include "support/run_program.h"

namespace {

using namespace vga;

struct Indexed {
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour_type = -1;
    std::vector<png_color> palette;
    bool has_phys = false;
    png_uint_32 phys_x = 0, phys_y = 0;
    int phys_unit = -1;
    std::vector<uint8_t> pixels;
};

Indexed read_png(const std::string &path) {
    Indexed out;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(f);
        return Indexed{};
    }
    png_init_io(png, f);
    png_read_info(png, info);
    int interlace, compression, filter;
    png_get_IHDR(png, info, &out.w, &out.h, &out.depth, &out.colour_type, &interlace, &compression, &filter);
    png_colorp pal = nullptr;
    int n = 0;
    if (png_get_PLTE(png, info, &pal, &n)) out.palette.assign(pal, pal + n);
    out.has_phys = png_get_pHYs(png, info, &out.phys_x, &out.phys_y, &out.phys_unit) != 0;
    const size_t row_bytes = png_get_rowbytes(png, info);
    out.pixels.resize(row_bytes * out.h);
    std::vector<png_bytep> rows(out.h);
    for (png_uint_32 y = 0; y < out.h; y++) rows[y] = &out.pixels[(size_t)y * row_bytes];
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    const int closed = fclose(f);
    return closed == 0 ? out : Indexed{};
}

struct TestPicture {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kMode13Pixels);
    uint8_t dac[256][3];
    TestPicture() {
        for (int i = 0; i < kMode13Pixels; i++) pixels[i] = (uint8_t)((i % kMode13Width) ^ (i / kMode13Width));
        for (int i = 0; i < 256; i++) {
            dac[i][0] = (uint8_t)(i & 63);
            dac[i][1] = (uint8_t)((i >> 2) & 63);
            dac[i][2] = (uint8_t)(63 - (i & 63));
        }
    }
    Picture picture() const { return Picture{pixels.data(), dac, 7}; }
};

TEST(ScreenshotPng, APictureOfAnotherModeKeepsItsSizeAndItsOwnPixelShape) {
    struct Case {
        PictureFormat format;
        png_uint_32 phys_x, phys_y;
    } cases[] = {{{640, 480, 1.0, 60.0}, 1, 1}, {{720, 400, 1.35, 70.0}, 27, 20}, {{320, 240, 1.0, 60.0}, 1, 1}};
    for (const Case &c : cases) {
        std::vector<uint8_t> pixels((size_t)c.format.pixels());
        for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (uint8_t)(i * 7);
        const TestPicture t;
        Picture p{pixels.data(), t.dac, 0};
        p.format = c.format;
        const std::string path = scratch_dir() + "/mode" + std::to_string(c.format.width) + ".png";
        std::string error;
        ASSERT_TRUE(write_indexed_png(path, p, error)) << error;
        const Indexed png = read_png(path);
        EXPECT_EQ(png.w, (png_uint_32)c.format.width);
        EXPECT_EQ(png.h, (png_uint_32)c.format.height);
        EXPECT_EQ(png.pixels, pixels) << c.format.width;
        EXPECT_EQ(png.phys_x, c.phys_x) << c.format.width;
        EXPECT_EQ(png.phys_y, c.phys_y) << c.format.width;
    }
}

TEST(ScreenshotPng, HoldsTheIndicesTheWidenedDacAndThe5To6PixelShape) {
    const TestPicture t;
    const std::string path = scratch_dir() + "/shot.png";
    std::string error;
    ASSERT_TRUE(write_indexed_png(path, t.picture(), error)) << error;

    const Indexed png = read_png(path);
    EXPECT_EQ(png.w, 320u);
    EXPECT_EQ(png.h, 200u);
    EXPECT_EQ(png.depth, 8);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.pixels, t.pixels);
    ASSERT_EQ(png.palette.size(), 256u);
    for (int i = 0; i < 256; i++) {
        EXPECT_EQ(png.palette[i].red, widen6(t.dac[i][0])) << i;
        EXPECT_EQ(png.palette[i].green, widen6(t.dac[i][1])) << i;
        EXPECT_EQ(png.palette[i].blue, widen6(t.dac[i][2])) << i;
    }
    // 6-bit 63 is full 8-bit intensity, 21 a third of it.
    EXPECT_EQ(png.palette[63].red, 255);
    EXPECT_EQ(png.palette[21].red, 85);

    // Pixels per unit: 6 across, 5 down, so each pixel is 1.2 times as
    // tall as it is wide and the whole picture shows at 4:3.
    ASSERT_TRUE(png.has_phys);
    EXPECT_EQ(png.phys_unit, PNG_RESOLUTION_UNKNOWN);
    EXPECT_EQ(png.phys_x, 6u);
    EXPECT_EQ(png.phys_y, 5u);
    const double shown_w = 320.0 / png.phys_x, shown_h = 200.0 / png.phys_y;
    EXPECT_DOUBLE_EQ(shown_w / shown_h, 4.0 / 3.0);
}

TEST(ScreenshotPng, NeverWritesOverAFileAndLeavesNothingWhenItFails) {
    const TestPicture t;
    const std::string dir = scratch_dir();
    const std::string taken = dir + "/taken.png";
    std::ofstream(taken) << "someone's file";
    std::string error;
    EXPECT_FALSE(write_indexed_png(taken, t.picture(), error));
    EXPECT_NE(error.find("taken.png"), std::string::npos) << error;
    std::ifstream in(taken);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "someone's file");

    error.clear();
    EXPECT_FALSE(write_indexed_png(dir + "/no/such/dir/shot.png", t.picture(), error));
    EXPECT_FALSE(error.empty());
}

TEST(ScreenshotPng, SavesUnderFreshNamesInTheWorkingDirectory) {
    const TestPicture t;
    const std::string dir = scratch_dir();
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    std::string error;
    const std::string first = save_screenshot(t.picture(), "demo", "", error);
    const std::string second = save_screenshot(t.picture(), "demo", "", error);
    ASSERT_EQ(chdir(before), 0);

    ASSERT_FALSE(first.empty()) << error;
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(first, second);
    for (const std::string &p : {first, second}) {
        EXPECT_EQ(p.rfind(dir + "/demo-", 0), 0u) << p;
        EXPECT_EQ(p.substr(p.size() - 4), ".png") << p;
        EXPECT_EQ(read_png(p).pixels, t.pixels) << p;
    }
}

// Rows scanned with palettes of their own: no one table holds them, so the
// screenshot is in truecolour, each row through its own palette.
TEST(ScreenshotPng, APictureWithPalettesPerRowIsSavedInTruecolour) {
    const TestPicture t;
    uint8_t second[256][3];
    for (int i = 0; i < 256; i++) second[i][0] = second[i][1] = second[i][2] = (uint8_t)(i & 63);
    RowPalettes rows{};
    for (int y = 0; y < kMode13Height; y++) {
        rows.palette[y] = y < 100 ? t.dac : second;
        rows.border[y] = 7;
    }
    Picture p = t.picture();
    p.rows = &rows;
    const std::string path = scratch_dir() + "/raced.png";
    std::string error;
    ASSERT_TRUE(write_indexed_png(path, p, error)) << error;

    const Indexed png = read_png(path);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png.depth, 8);
    EXPECT_TRUE(png.palette.empty());
    ASSERT_EQ(png.pixels.size(), (size_t)kMode13Pixels * 3);
    EXPECT_TRUE(png.has_phys);
    EXPECT_EQ(png.phys_x, 6u);
    for (int y = 0; y < kMode13Height; y++)
        for (int x = 0; x < kMode13Width; x += 7) {
            const uint8_t index = t.pixels[(size_t)y * kMode13Width + x];
            const uint8_t *want = rows.palette[y][index];
            const uint8_t *got = &png.pixels[((size_t)y * kMode13Width + x) * 3];
            for (int c = 0; c < 3; c++) ASSERT_EQ(got[c], widen6(want[c])) << "row " << y << " column " << x;
        }
}

}  // namespace
#endif
