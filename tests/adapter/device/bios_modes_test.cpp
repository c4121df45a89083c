// The video BIOS's 16-colour modes: each set by its register table, its
// picture of its own size, its pixels through AH=0x0C/0x0D, and the
// attribute controller's palette functions of AH=0x10.
#include <gtest/gtest.h>

#include <vector>

#include "../machine_fixture.h"
#include "core/planar_scan.h"
#include "device/conventional_memory.h"

namespace {

using namespace vga;

// A picture kept after `show` returns. The pixels are a copy, but `dac` is still the picture's own
// pointer, so read it while the machine that supplied it is alive.
struct Shown {
    int width, height;
    std::vector<uint8_t> pixels;
    const Rgb6 *dac;
};

// Appends each picture shown to a vector that the test owns. The machine owns the display, so
// declare the vector before the machine: it is then destroyed after it.
class KeepingDisplay final : public Display {
public:
    explicit KeepingDisplay(std::vector<Shown> *shown) : shown_(shown) {}
    void show(const Picture &p) override {
        shown_->push_back({p.width(), p.height(), std::vector<uint8_t>(p.pixels, p.pixels + p.format.pixels()), p.dac});
    }

private:
    std::vector<Shown> *shown_;
};

struct Mode {
    uint8_t number;
    int width, height, columns;
};

class BiosModes : public ::testing::TestWithParam<Mode> {};

// One int 10h pixel call, x in CX and y in DX: x = 639 (0x27F) goes in as CH = 2, CL = 0x7F. The
// registers are returned as the call left them, so after AH=0x0D the colour is in AL.
VgaRegs pixel(TestMachine &t, uint8_t ah, uint8_t colour, uint16_t x, uint16_t y) {
    VgaRegs r{};
    r.ah = ah;
    r.al = colour;
    r.cl = (uint8_t)x, r.ch = (uint8_t)(x >> 8);
    r.dl = (uint8_t)y, r.dh = (uint8_t)(y >> 8);
    t.m->int10(r);
    return r;
}

TEST_P(BiosModes, SetByItsTableWithPixelsAndAPictureOfItsSize) {
    const Mode m = GetParam();
    std::vector<Shown> shown;
    TestMachine t(make_virtual_clock(), Settings{}, nullptr, std::make_unique<KeepingDisplay>(&shown));
    t.bios(0x00, m.number);
    const VgaRegs info = t.bios(0x0F, 0);
    EXPECT_EQ(info.al, m.number);
    EXPECT_EQ(info.ah, m.columns);
    const ScanGeometry g = scan_geometry(t.m->vga());
    EXPECT_EQ(g.width, m.width);
    EXPECT_EQ(g.height, m.height);
    EXPECT_FALSE(g.eight_bit);

    // The two corners catch errors of width and height. (0, 0) and (1, 0) share a byte in each
    // plane, so writing the second must leave the first's bit alone.
    const struct {
        uint16_t x, y;
        uint8_t colour;
    } dots[] = {{0, 0, 0x0F}, {1, 0, 0x06}, {(uint16_t)(m.width - 1), (uint16_t)(m.height - 1), 0x09}, {13, 7, 0x0C}};
    for (const auto &d : dots) pixel(t, 0x0C, d.colour, d.x, d.y);
    // Bit 7 of the colour asks for XOR, leaving 0x06 at (13, 7). That is why this dot is later
    // expected to match colour 6.
    pixel(t, 0x0C, 0x8A, 13, 7);   // XOR: 0x0C ^ 0x0A
    pixel(t, 0x0C, 0x0F, (uint16_t)m.width, 0);   // off the screen: nothing
    EXPECT_EQ(pixel(t, 0x0D, 0, 0, 0).al, 0x0F);
    EXPECT_EQ(pixel(t, 0x0D, 0, 1, 0).al, 0x06);
    EXPECT_EQ(pixel(t, 0x0D, 0, (uint16_t)(m.width - 1), (uint16_t)(m.height - 1)).al, 0x09);
    EXPECT_EQ(pixel(t, 0x0D, 0, 13, 7).al, 0x06);
    EXPECT_EQ(pixel(t, 0x0D, 0, 2, 0).al, 0x00);

    // The first wait may only end a refresh that began before the dots were drawn; the second
    // gives a whole one after them.
    t.wretrace();
    t.wretrace();
    ASSERT_FALSE(shown.empty());
    const Shown &s = shown.back();
    ASSERT_EQ(s.width, m.width);
    ASSERT_EQ(s.height, m.height);
    // Colour 6 through the attribute palette: brown in the DAC.
    const uint8_t brown = s.pixels[1];
    EXPECT_EQ(brown, t.m->vga().attribute.palette(6));
    EXPECT_EQ(s.dac[brown][0], 42);
    EXPECT_EQ(s.dac[brown][1], 21);
    EXPECT_EQ(s.dac[brown][2], 0);
    const uint8_t white = s.pixels[0];
    EXPECT_EQ(s.dac[white][0], 63);
    EXPECT_EQ(s.dac[white][2], 63);
    EXPECT_EQ(s.pixels[(size_t)7 * m.width + 13], t.m->vga().attribute.palette(6));
}

// Test names carry the mode number in decimal: 0x0D runs as Mode13 and 0x12 as Mode18.
INSTANTIATE_TEST_SUITE_P(Planar, BiosModes,
                         ::testing::Values(Mode{0x0D, 320, 200, 40}, Mode{0x0E, 640, 200, 80}, Mode{0x10, 640, 350, 80},
                                           Mode{0x12, 640, 480, 80}),
                         [](const auto &tested) { return "Mode" + std::to_string(tested.param.number); });

// A run that ends with the beam half way down a 16-colour picture shows
// that refresh whole, at its own size, from the planes' scan.
TEST(BiosModes, ARefreshLeftHalfScannedAtTheEndIsShownWholeAtItsSize) {
    std::vector<Shown> shown;
    TestMachine t(make_virtual_clock(), Settings{}, nullptr, std::make_unique<KeepingDisplay>(&shown));
    t.bios(0x00, 0x12);
    pixel(t, 0x0C, 9, 639, 479);
    // A third of the way into the next frame: from frame 2.4 the target is 3.33. The loop below
    // ends because polling the port moves the machine's clock on.
    const uint64_t middle = (t.m->now() / kDotsPerFrame + 1) * kDotsPerFrame + kDotsPerFrame / 3;
    while (t.m->now() < middle) t.m->in(0x3DA);
    // Counted before the shutdown, so that the picture checked is one the shutdown itself added.
    // Its last pixel lies below the beam's position, so it is right only if the rest was scanned
    // too.
    const size_t before = shown.size();
    t.m->shutdown();
    ASSERT_GT(shown.size(), before);
    EXPECT_EQ(shown.back().width, 640);
    EXPECT_EQ(shown.back().height, 480);
    EXPECT_EQ(shown.back().pixels.back(), t.m->vga().attribute.palette(9));   // through the attribute palette
}

// What the BIOS data area says of each mode, as programs read it there:
// columns (0x44A), the bytes of a page (0x44C), rows less one (0x484) and
// the character's height (0x485).
TEST(BiosModes, TheDataAreaSaysEachModesColumnsPageRowsAndCharacter) {
    // A page can be larger than what is displayed: mode 0x12 shows 80 * 480 = 0x9600 bytes but has
    // a page of 0xA000, while mode 0x13's 0xFA00 is exactly 320 * 200.
    struct Case {
        uint8_t mode;
        uint16_t columns, page;
        uint8_t rows_less_one, char_height;
    } cases[] = {{0x03, 80, 0x1000, 24, 16}, {0x04, 40, 0x4000, 24, 8},  {0x06, 80, 0x4000, 24, 8},
                 {0x0D, 40, 0x2000, 24, 8},  {0x0E, 80, 0x4000, 24, 8},
                 {0x10, 80, 0x8000, 24, 14}, {0x12, 80, 0xA000, 29, 16}, {0x13, 40, 0xFA00, 24, 8}};
    // One machine goes through all the modes, so each mode set must replace the values the
    // previous one left.
    TestMachine t;
    const uint8_t *m = conventional_memory();
    auto word = [&](uint32_t at) { return (uint16_t)(m[at] | m[at + 1] << 8); };
    for (const Case &c : cases) {
        t.bios(0x00, c.mode);
        EXPECT_EQ(m[0x449], c.mode);
        EXPECT_EQ(word(0x44A), c.columns) << (int)c.mode;
        EXPECT_EQ(word(0x44C), c.page) << (int)c.mode;
        EXPECT_EQ(m[0x484], c.rows_less_one) << (int)c.mode;
        // Read as a word, so the byte at 0x486 must be zero as well.
        EXPECT_EQ(word(0x485), c.char_height) << (int)c.mode;
    }
}

TEST(BiosModes, BackToModeThirteenIsChainFourAgain) {
    TestMachine t;
    t.bios(0x00, 0x12);
    EXPECT_FALSE(t.m->vga().planes.direct());
    t.bios(0x00, 0x13);
    EXPECT_TRUE(t.m->vga().planes.direct());
    EXPECT_TRUE(mode13_layout(t.m->vga()));
    // Bit 0 selects graphics and bit 6 the 8-bit pixels of the 256-colour mode.
    EXPECT_EQ(t.m->vga().attribute.mode_control(), 0x41);
}

// AH=0x0B, the CGA's colour register: in the 4-colour modes BH=1 picks
// the palette and BH=0 the background (with bit 4 the palette's
// intensity), each keeping what the other set; in mode 6 the background;
// in text the border alone. The data area keeps the register (0x466).
TEST(BiosCgaPalette, PaletteBackgroundAndIntensityInTheAttributeController) {
    struct Call {
        uint8_t bh, bl;
    };
    // In the fourth case BL=0x1C replaces the low five bits of 0x30, giving 0x3C, and palette 1
    // keeps bit 5 set. Background 0x0C becomes attribute value 0x14, its intensity moving from bit
    // 3 to bit 4.
    struct Case {
        uint8_t mode;
        std::vector<Call> calls;
        uint8_t palette[4], overscan, register_466;
    } cases[] = {
        {0x04, {}, {0x00, 0x13, 0x15, 0x17}, 0x00, 0x30},
        {0x04, {{1, 0}}, {0x00, 0x12, 0x14, 0x16}, 0x00, 0x10},
        {0x05, {{1, 0}, {0, 0x01}}, {0x01, 0x02, 0x04, 0x06}, 0x01, 0x01},
        {0x04, {{0, 0x1C}, {1, 1}}, {0x14, 0x13, 0x15, 0x17}, 0x14, 0x3C},
        {0x06, {{0, 0x09}}, {0x11, 0x17, 0x17, 0x17}, 0x11, 0x29},
        {0x03, {{0, 0x01}}, {0x00, 0x01, 0x02, 0x03}, 0x01, 0x21},
    };
    for (const Case &c : cases) {
        // A new machine for each case, so the calls start from the mode set's own register value.
        TestMachine t;
        t.bios(0x00, c.mode);
        for (const Call &call : c.calls) {
            VgaRegs r{};
            r.ah = 0x0B, r.bh = call.bh, r.bl = call.bl;
            t.m->int10(r);
        }
        const AttributeController &a = t.m->vga().attribute;
        for (uint8_t i = 0; i < 4; i++) EXPECT_EQ(a.palette(i), c.palette[i]) << "mode " << (int)c.mode << " entry " << (int)i;
        EXPECT_EQ(a.overscan(), c.overscan) << "mode " << (int)c.mode;
        EXPECT_EQ(conventional_memory()[0x466], c.register_466) << "mode " << (int)c.mode;
    }
}

TEST(BiosAttributePalette, OneRegisterAllOfThemOverscanAndBlink) {
    TestMachine t;
    t.bios(0x00, 0x12);
    VgaRegs r{};
    r.ah = 0x10, r.al = 0x00, r.bl = 0x05, r.bh = 0x2A;
    t.m->int10(r);
    EXPECT_EQ(t.m->vga().attribute.palette(5), 0x2A);
    // Cleared so that the 0x2A expected in BH must come from the read, not from the call before.
    r = VgaRegs{};
    r.ah = 0x10, r.al = 0x07, r.bl = 0x05;
    t.m->int10(r);
    EXPECT_EQ(r.bh, 0x2A);
    r = VgaRegs{};
    r.ah = 0x10, r.al = 0x01, r.bh = 0x11;
    t.m->int10(r);
    r = VgaRegs{};
    r.ah = 0x10, r.al = 0x08;
    t.m->int10(r);
    EXPECT_EQ(r.bh, 0x11);
    EXPECT_EQ(t.m->bios().border(), 0x11);

    // Sixteen palette registers and then the overscan: entry 15 is 0x3F - 15 = 0x30, entry 16 is
    // 0x2F.
    uint8_t table[17];
    for (uint8_t i = 0; i < 17; i++) table[i] = (uint8_t)(0x3F - i);
    CpuRegs set{};
    set.set_ax(0x1002);
    // The table is a host array, so its whole address goes in the segment base and the offset in
    // EDX stays 0.
    set.es_base = (uintptr_t)table;
    set.edx = 0;
    EXPECT_TRUE(t.m->interrupt(0x10, set));
    EXPECT_EQ(t.m->vga().attribute.palette(15), 0x30);
    EXPECT_EQ(t.m->vga().attribute.overscan(), 0x2F);
    uint8_t back[17] = {};
    CpuRegs get{};
    get.set_ax(0x1009);
    get.es_base = (uintptr_t)back;
    EXPECT_TRUE(t.m->interrupt(0x10, get));
    EXPECT_EQ(0, std::memcmp(table, back, 17));

    // On first, then off, so the second pass shows that bit 3 is cleared as well as set.
    for (const uint8_t blink : {1, 0}) {
        r = VgaRegs{};
        r.ah = 0x10, r.al = 0x03, r.bl = blink;
        t.m->int10(r);
        EXPECT_EQ((t.m->vga().attribute.mode_control() >> 3) & 1, blink);
    }
}

}  // namespace
