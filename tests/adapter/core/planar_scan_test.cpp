// The pictures the registers make of the planes, against what the VGA shows
// for the same settings: Mode X's 320x240, a split screen by line compare,
// pel panning with and without AR10 bit 5, a latch copy shown as a page,
// 320x400, and the 16-colour planar layout through the attribute palette.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/planar_scan.h"
#include "device/vga_registers.h"

namespace {

using namespace vga;

constexpr uint32_t kA000 = 0xA0000;

struct Vga {
    std::vector<uint8_t> segment = std::vector<uint8_t>(65536, 0);
    VgaRegisters v{segment.data()};

    void crtc(std::initializer_list<uint16_t> words) {
        for (uint16_t w : words) v.crtc.write((uint8_t)w, (uint8_t)(w >> 8));
    }
    // Mode X as its programs set it from mode 0x13.
    void mode_x() {
        v.sequencer.write(Sequencer::kMemoryMode, 0x06);
        v.misc.set(0xE3);
        crtc({0x0E11, 0x0D06, 0x3E07, 0x4109, 0xEA10, 0xAC11, 0xDF12, 0x0014, 0xE715, 0x0616, 0xE317});
    }
    void pixel_x(int x, int y, uint8_t colour, uint16_t page = 0) {
        v.sequencer.write(Sequencer::kMapMask, (uint8_t)(1 << (x & 3)));
        v.planes.write(kA000 + page + (uint32_t)(y * 80 + x / 4), colour);
    }
    std::vector<uint8_t> picture(uint16_t start = 0) {
        PlanarScan scan;
        scan.begin(v, start);
        std::vector<uint8_t> p((size_t)scan.geometry().width * scan.geometry().height);
        scan.scan_to(scan.geometry().lines, v, 0xFF, p.data());
        return p;
    }
};

// Page 0 of picture 2 of the facts: rows 0-119 colour x & 255, rows 120-239
// colour y; page 1 (4B00h) row colour 128 + (y & 63).
void draw_pages(Vga &g) {
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            g.pixel_x(x, y, (uint8_t)(y < 120 ? x & 255 : y));
            g.pixel_x(x, y, (uint8_t)(128 + (y & 63)), 0x4B00);
        }
}

uint8_t page0(int x, int y) { return (uint8_t)(y < 120 ? x & 255 : y); }
uint8_t page1(int, int y) { return (uint8_t)(128 + (y & 63)); }

TEST(PlanarScan, ModeXIs320x240SquarePixels) {
    Vga g;
    g.mode_x();
    const ScanGeometry s = scan_geometry(g.v);
    EXPECT_EQ(s.width, 320);
    EXPECT_EQ(s.height, 240);
    EXPECT_EQ(s.lines, 480);
    EXPECT_DOUBLE_EQ(s.pixel_shape(), 1.0);
    EXPECT_FALSE(mode13_layout(g.v));
    draw_pages(g);
    const std::vector<uint8_t> p = g.picture();
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) ASSERT_EQ(p[(size_t)y * 320 + x], page0(x, y)) << x << "," << y;
    const std::vector<uint8_t> flipped = g.picture(0x4B00);
    for (int y : {0, 63, 64, 239}) EXPECT_EQ(flipped[(size_t)y * 320 + 17], page1(17, y)) << y;
}

// Start 4B00h, line compare 319: rows 0-159 page 1, rows 160-239 rows 0-79
// of page 0; then pel panning 2 moves every row by one pixel, or with AR10
// bit 5 only the rows above the split.
TEST(PlanarScan, SplitScreenAndPanning) {
    Vga g;
    g.mode_x();
    g.crtc({0x3F18, 0x0109});   // CR09 bit 6 is the compare's bit 9, set in 41h
    ASSERT_EQ(g.v.crtc.line_compare(), 319);
    draw_pages(g);
    auto want = [](int x, int y) { return y < 160 ? page1(x, y) : page0(x, y - 160); };
    const std::vector<uint8_t> split = g.picture(0x4B00);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) ASSERT_EQ(split[(size_t)y * 320 + x], want(x, y)) << x << "," << y;

    const uint8_t ar10 = g.v.attribute.mode_control();
    for (const bool pan_above_split_only : {false, true}) {
        g.v.attribute.set(AttributeController::kPelPanning, 2);
        g.v.attribute.set(AttributeController::kModeControl, (uint8_t)(ar10 | (pan_above_split_only ? 0x20 : 0)));
        const std::vector<uint8_t> panned = g.picture(0x4B00);
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 319; x++) {
                const bool moves = !pan_above_split_only || y < 160;
                ASSERT_EQ(panned[(size_t)y * 320 + x], want(moves ? x + 1 : x, y))
                    << x << "," << y << (pan_above_split_only ? " AR10 bit 5" : "");
            }
    }
}

// Write mode 1 copies page 0 to 4B00h, four pixels a byte: shown from
// there, the same picture.
TEST(PlanarScan, LatchCopyShowsThePage) {
    Vga g;
    g.mode_x();
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) g.pixel_x(x, y, page0(x, y));
    g.v.sequencer.write(Sequencer::kMapMask, 0x0F);
    g.v.graphics.write(GraphicsController::kMode, 0x41);
    for (uint32_t o = 0; o < 0x4B00; o++) {
        g.v.planes.read(kA000 + o);
        g.v.planes.write(kA000 + 0x4B00 + o, 0);
    }
    EXPECT_EQ(g.picture(0x4B00), g.picture(0));
}

// CR09 = 40h: each row of memory on one line, 400 of them.
TEST(PlanarScan, Unchained320x400) {
    Vga g;
    g.v.sequencer.write(Sequencer::kMemoryMode, 0x06);
    g.crtc({0x4009, 0x0014, 0xE317});
    const ScanGeometry s = scan_geometry(g.v);
    EXPECT_EQ(s.width, 320);
    EXPECT_EQ(s.height, 400);
    EXPECT_DOUBLE_EQ(s.pixel_shape(), 0.6);
    g.pixel_x(5, 399, 0x42);
    EXPECT_EQ(g.picture()[399 * 320 + 5], 0x42);
}

// Mode 0x12's layout: eight pixels a cell, one bit of each plane, through
// the colour plane enable and the attribute palette, at 640x480.
TEST(PlanarScan, SixteenColoursThroughTheAttributePalette) {
    Vga g;
    g.v.sequencer.load({0x03, 0x01, 0x0F, 0x00, 0x06});
    g.v.graphics.load({0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x05, 0x0F, 0xFF});
    g.crtc({0x0E11, 0x3E07, 0x4009, 0xDF12, 0x0014, 0xE317});
    for (uint8_t i = 0; i < 16; i++) g.v.attribute.set(i, (uint8_t)(0x30 + i));
    g.v.attribute.set(AttributeController::kModeControl, 0x01);
    const ScanGeometry s = scan_geometry(g.v);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    // Pixel 9 of row 2 in colour 0x0B by write mode 2.
    g.v.planes.read(kA000 + 2 * 80 + 1);
    g.v.graphics.write(GraphicsController::kBitMask, 0x80 >> 1);
    g.v.planes.write(kA000 + 2 * 80 + 1, 0x0B);
    std::vector<uint8_t> p = g.picture();
    EXPECT_EQ(p[2 * 640 + 9], 0x30 + 0x0B);
    EXPECT_EQ(p[2 * 640 + 8], 0x30);
    g.v.attribute.set(AttributeController::kColourPlaneEnable, 0x03);
    g.v.attribute.set(AttributeController::kColourSelect, 0x04);   // bits 6-7 of the index from bits 2-3
    p = g.picture();
    EXPECT_EQ(p[2 * 640 + 9], 0x40 | (0x30 + 0x03));
    // The palette given to the CPU: the overscan colour alone.
    g.v.attribute.set(AttributeController::kOverscan, 0x21);
    g.v.attribute.write(0x00);   // index written with bit 5 clear
    p = g.picture();
    EXPECT_EQ(p[2 * 640 + 9], 0x21);
}

TEST(PlanarScan, ModeThirteenIsItsOwnLayout) {
    Vga g;
    EXPECT_TRUE(mode13_layout(g.v));
    const ScanGeometry s = scan_geometry(g.v);
    EXPECT_EQ(s.width, 320);
    EXPECT_EQ(s.height, 200);
    for (int i = 0; i < 64000; i++) g.segment[(size_t)i] = (uint8_t)(i * 7 + i / 320);
    const std::vector<uint8_t> p = g.picture();
    EXPECT_TRUE(std::equal(p.begin(), p.end(), g.segment.begin()));
    g.crtc({0x0A0D});
    EXPECT_FALSE(mode13_layout(g.v));
    EXPECT_EQ(g.picture(0x0A)[0], g.segment[40]);   // a start address step: 4 pixels
}

}  // namespace
