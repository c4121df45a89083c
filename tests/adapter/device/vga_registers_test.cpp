// The VGA's register blocks as a program reaches them through the ports,
// and the pictures of memory that the facts of the real adapter give: the
// chain-4 layout, set/reset and write mode 1 copies in the unchained mode.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "../machine_fixture.h"

namespace {

using namespace vga;

constexpr uint32_t kA000 = 0xA0000;

void outw(TestMachine &t, uint16_t port, uint16_t word) {
    t.m->out(port, (uint8_t)word);
    t.m->out((uint16_t)(port + 1), (uint8_t)(word >> 8));
}

uint8_t read_reg(TestMachine &t, uint16_t port, uint8_t index) {
    t.m->out(port, index);
    return t.m->in((uint16_t)(port + 1));
}

uint8_t plane_at(TestMachine &t, uint8_t plane, uint16_t offset) {
    outw(t, 0x3CE, (uint16_t)(plane << 8 | 0x04));
    return t.m->video_read(kA000 + offset);
}

void unchain(TestMachine &t) {
    outw(t, 0x3C4, 0x0604);   // chain-4 off
    outw(t, 0x3D4, 0xE317);   // byte mode
    outw(t, 0x3D4, 0x0014);   // dword mode off
}

TEST(VgaRegisters, EachBlockKeepsWhatIsWrittenAtItsIndex) {
    TestMachine t;
    const struct {
        uint16_t port;
        uint8_t index, value, kept;
    } cases[] = {
        {0x3C4, 0x02, 0x05, 0x05}, {0x3C4, 0x03, 0x21, 0x21}, {0x3CE, 0x00, 0x0C, 0x0C},
        {0x3CE, 0x08, 0x81, 0x81}, {0x3D4, 0x13, 0x50, 0x50}, {0x3D4, 0x18, 0x3F, 0x3F},
    };
    for (const auto &c : cases) {
        t.m->out(c.port, c.index);
        t.m->out((uint16_t)(c.port + 1), c.value);
        EXPECT_EQ(t.m->in(c.port), c.index) << std::hex << c.port;
        EXPECT_EQ(read_reg(t, c.port, c.index), c.kept) << std::hex << c.port << " " << (int)c.index;
    }
    // An index past the block's registers reaches nothing.
    t.m->out(0x3C4, 0x06);
    t.m->out(0x3C5, 0x12);
    EXPECT_EQ(t.m->in(0x3C5), 0xFF);
    t.m->out(0x3C2, 0xE3);
    EXPECT_EQ(t.m->in(0x3CC), 0xE3);
}

// Bit 7 of CR11 protects CR00-07 but for CR07's line compare bit; clearing
// it lets the timing in again.
TEST(VgaRegisters, CrtcProtectionBit) {
    TestMachine t;
    t.bios(0x00, 0x13);
    ASSERT_TRUE(read_reg(t, 0x3D4, 0x11) & 0x80);
    const uint8_t total = read_reg(t, 0x3D4, 0x06);
    outw(t, 0x3D4, 0x0D06);
    EXPECT_EQ(read_reg(t, 0x3D4, 0x06), total);
    outw(t, 0x3D4, 0x0007);   // all but bit 4 kept
    EXPECT_EQ(read_reg(t, 0x3D4, 0x07), 0x1F & ~0x10);
    EXPECT_EQ(t.m->vga().crtc.line_compare(), 0x2FF);
    outw(t, 0x3D4, 0x0C11);   // protection off
    outw(t, 0x3D4, 0x0D06);
    EXPECT_EQ(read_reg(t, 0x3D4, 0x06), 0x0D);
}

// The misc output's bit 0 moves the CRTC between 3Dx and 3Bx.
TEST(VgaRegisters, CrtcAnswersWhereTheMiscOutputPutsIt) {
    TestMachine t;
    outw(t, 0x3D4, 0x5013);
    EXPECT_EQ(t.m->in(0x3B5), 0xFF);
    t.m->out(0x3C2, 0x62);   // mono addresses
    EXPECT_EQ(read_reg(t, 0x3B4, 0x13), 0x50);
    EXPECT_EQ(t.m->in(0x3D5), 0xFF);
    outw(t, 0x3D4, 0x2813);   // lost
    outw(t, 0x3B4, 0x3013);
    t.m->out(0x3C2, 0x63);
    EXPECT_EQ(read_reg(t, 0x3D4, 0x13), 0x30);
}

// One port for index and data, a flip-flop between them that a read of
// 3DA sets back to the index.
TEST(VgaRegisters, AttributeFlipFlop) {
    TestMachine t;
    t.m->in(0x3DA);
    t.m->out(0x3C0, 0x33);   // 13h, palette to the screen
    t.m->out(0x3C0, 0x02);   // pel panning 2
    EXPECT_EQ(t.m->vga().attribute.pel_panning(), 2);
    EXPECT_EQ(t.m->in(0x3C0), 0x33);
    t.m->out(0x3C0, 0x11);   // index, palette to the CPU
    EXPECT_FALSE(t.m->vga().attribute.palette_to_screen());
    t.m->in(0x3DA);          // back to the index: 0x05 is one
    t.m->out(0x3C0, 0x05);
    t.m->out(0x3C0, 0x2A);
    EXPECT_EQ(t.m->vga().attribute.palette(5), 0x2A);
    EXPECT_EQ(t.m->in(0x3C1), 0x2A);
    t.m->out(0x3C0, 0x20);
    EXPECT_TRUE(t.m->vga().attribute.palette_to_screen());
    EXPECT_EQ(t.m->vga().attribute.overscan(), 0);
}

// 11h..66h written to A000:0..5 in mode 0x13, then chain-4 off.
TEST(VgaRegisters, ChainFourLayoutAsThePlanesHoldIt) {
    TestMachine t;
    t.bios(0x00, 0x13);
    for (uint8_t i = 0; i < 6; i++) t.memory[i] = (uint8_t)(0x11 * (i + 1));
    unchain(t);
    const std::array<std::array<uint8_t, 3>, 4> want{{{0x11, 0x00, 0x55}, {0x22, 0x00, 0x66}, {0x33, 0, 0}, {0x44, 0, 0}}};
    for (uint8_t p = 0; p < 4; p++)
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(plane_at(t, p, (uint16_t)std::array<int, 3>{0, 1, 4}[k]), want[p][k]) << "plane " << (int)p << " #" << k;
    // Mode 0x93 puts chain-4 back and keeps what the planes have.
    outw(t, 0x3C4, 0x0F02);
    t.m->video_write(kA000 + 8, 0x77);   // offset 8 in every plane
    t.bios(0x00, 0x93);
    EXPECT_EQ(t.memory[1], 0x22);
    EXPECT_EQ(t.memory[8], 0x77);
    EXPECT_EQ(t.memory[11], 0x77);
    EXPECT_EQ(t.memory[9], 0x77);
    t.bios(0x00, 0x13);   // cleared, the planes too
    unchain(t);
    EXPECT_EQ(plane_at(t, 2, 0x1000), 0);
    EXPECT_EQ(plane_at(t, 3, 8), 0);
}

// GR01 = 0Fh, GR00 = 05h and a write of anything: in Mode X the page reads
// 255, 0, 255, 0 by x % 4.
TEST(VgaRegisters, SetResetFillsPlanesWhatever) {
    TestMachine t;
    t.bios(0x00, 0x13);
    unchain(t);
    outw(t, 0x3C4, 0x0F02);
    outw(t, 0x3CE, 0x0F01);
    outw(t, 0x3CE, 0x0500);
    for (uint16_t o = 0; o < 80 * 240; o++) t.m->video_write(kA000 + o, (uint8_t)(o * 37));
    outw(t, 0x3CE, 0x0001);
    for (uint16_t x : {0, 1, 2, 3, 316, 317, 318, 319})
        for (uint16_t y : {0, 239}) {
            const uint16_t o = (uint16_t)(y * 80 + x / 4);
            EXPECT_EQ(plane_at(t, (uint8_t)(x % 4), o), x % 2 ? 0 : 255) << x << "," << y;
        }
}

// Write mode 1: one read loads four pixels into the latches, one write puts
// them back elsewhere, the map mask choosing which planes take them.
TEST(VgaRegisters, WriteModeOneCopiesUnderTheMapMask) {
    for (const uint8_t map_mask : {0x0F, 0x05}) {
        TestMachine t;
        t.bios(0x00, 0x13);
        unchain(t);
        // Page 0: each plane's own pattern; page 1 at 4B00h: 0xEE everywhere.
        for (uint8_t p = 0; p < 4; p++) {
            outw(t, 0x3C4, (uint16_t)((1 << p) << 8 | 0x02));
            for (uint16_t o = 0; o < 0x4B00; o++) t.m->video_write(kA000 + o, (uint8_t)(o * 3 + p * 64));
        }
        outw(t, 0x3C4, 0x0F02);
        for (uint16_t o = 0; o < 0x4B00; o++) t.m->video_write(kA000 + 0x4B00 + o, 0xEE);
        outw(t, 0x3CE, 0x4105);   // write mode 1
        outw(t, 0x3C4, (uint16_t)(map_mask << 8 | 0x02));
        for (uint16_t o = 0; o < 0x4B00; o++) {
            t.m->video_read(kA000 + o);
            t.m->video_write(kA000 + 0x4B00 + o, 0x00);
        }
        outw(t, 0x3CE, 0x4005);
        for (uint8_t p = 0; p < 4; p++)
            for (uint16_t o : {0, 1, 0x2000, 0x4AFF}) {
                const uint8_t page0 = (uint8_t)(o * 3 + p * 64);
                EXPECT_EQ(plane_at(t, p, (uint16_t)(0x4B00 + o)), (map_mask >> p & 1) ? page0 : 0xEE)
                    << "mask " << (int)map_mask << " plane " << (int)p << " offset " << o;
            }
    }
}

}  // namespace
