// The four planes and the latches as the graphics controller's write and
// read modes reach them, each case from a register setting and a few CPU
// accesses to the planes the VGA would leave.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "device/graphics_controller.h"
#include "device/mode_registers.h"
#include "device/sequencer.h"
#include "device/video_planes.h"

namespace {

using namespace vga;

constexpr uint32_t kA000 = 0xA0000;

// Planes behind an unchained window at A000 (Mode X's memory mode), every
// register otherwise as mode 0x13 leaves it.
struct Unchained {
    std::vector<uint8_t> window = std::vector<uint8_t>(65536, 0);
    Sequencer seq{mode_registers(0x13)->sequencer};
    GraphicsController gc{mode_registers(0x13)->graphics};
    VideoPlanes planes{window.data(), seq, gc};

    Unchained() {
        seq.write(Sequencer::kMemoryMode, 0x06);
        planes.addressing_changed();
    }
    // Plane bytes of `offset`, plane 0 first.
    std::array<uint8_t, 4> at(uint16_t offset) const {
        return {planes.plane_byte(0, offset), planes.plane_byte(1, offset), planes.plane_byte(2, offset),
                planes.plane_byte(3, offset)};
    }
    void fill(uint16_t offset, std::array<uint8_t, 4> bytes) {
        seq.write(Sequencer::kMapMask, 0x0F);
        gc.write(GraphicsController::kMode, 0x40);
        gc.write(GraphicsController::kEnableSetReset, 0);
        gc.write(GraphicsController::kDataRotate, 0);
        gc.write(GraphicsController::kBitMask, 0xFF);
        for (unsigned p = 0; p < 4; p++) {
            seq.write(Sequencer::kMapMask, (uint8_t)(1 << p));
            planes.write(kA000 + offset, bytes[p]);
        }
        seq.write(Sequencer::kMapMask, 0x0F);
    }
};

using Bytes = std::array<uint8_t, 4>;

struct WriteCase {
    const char *name;
    uint8_t mode, rotate, set_reset, enable, bit_mask, map_mask;
    uint8_t cpu;
    Bytes before;   // the planes at the offset, also what the latches load
    Bytes after;
};

class WriteModes : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteModes, LatchesLoadedThenOneWrite) {
    const WriteCase &c = GetParam();
    Unchained u;
    u.fill(0x100, c.before);
    u.planes.read(kA000 + 0x100);   // loads the latches
    EXPECT_EQ(u.planes.latches(), (uint32_t)(c.before[0] | c.before[1] << 8 | c.before[2] << 16 | c.before[3] << 24));
    u.gc.write(GraphicsController::kMode, (uint8_t)(0x40 | c.mode));
    u.gc.write(GraphicsController::kDataRotate, c.rotate);
    u.gc.write(GraphicsController::kSetReset, c.set_reset);
    u.gc.write(GraphicsController::kEnableSetReset, c.enable);
    u.gc.write(GraphicsController::kBitMask, c.bit_mask);
    u.seq.write(Sequencer::kMapMask, c.map_mask);
    u.planes.write(kA000 + 0x100, c.cpu);
    EXPECT_EQ(u.at(0x100), c.after);
    EXPECT_EQ(u.at(0x101), (Bytes{0, 0, 0, 0}));   // the neighbour untouched
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteModes,
    ::testing::Values(
        // rotate: bits 0-2 the count, bits 3-4 the function (0 replace, 1 AND, 2 OR, 3 XOR)
        WriteCase{"Mode0Replace", 0, 0x00, 0, 0, 0xFF, 0x0F, 0x5A, {1, 2, 3, 4}, {0x5A, 0x5A, 0x5A, 0x5A}},
        WriteCase{"Mode0MapMaskGates", 0, 0x00, 0, 0, 0xFF, 0x06, 0x5A, {1, 2, 3, 4}, {1, 0x5A, 0x5A, 4}},
        WriteCase{"Mode0BitMaskKeepsLatch", 0, 0x00, 0, 0, 0xF0, 0x0F, 0xAA, {0x0F, 0x0F, 0x33, 0xFF}, {0xAF, 0xAF, 0xA3, 0xAF}},
        WriteCase{"Mode0Rotate", 0, 0x03, 0, 0, 0xFF, 0x0F, 0x81, {0, 0, 0, 0}, {0x30, 0x30, 0x30, 0x30}},
        WriteCase{"Mode0SetResetWhereEnabled", 0, 0x00, 0x05, 0x07, 0xFF, 0x0F, 0x3C, {9, 9, 9, 9}, {0xFF, 0x00, 0xFF, 0x3C}},
        WriteCase{"Mode0And", 0, 0x08, 0, 0, 0xFF, 0x0F, 0x0F, {0xFF, 0x3C, 0xF0, 0x11}, {0x0F, 0x0C, 0x00, 0x01}},
        WriteCase{"Mode0Or", 0, 0x10, 0, 0, 0xFF, 0x0F, 0x0F, {0xF0, 0x30, 0x00, 0x11}, {0xFF, 0x3F, 0x0F, 0x1F}},
        WriteCase{"Mode0Xor", 0, 0x18, 0, 0, 0xFF, 0x0F, 0xFF, {0xF0, 0x00, 0xFF, 0x55}, {0x0F, 0xFF, 0x00, 0xAA}},
        WriteCase{"Mode0XorUnderBitMask", 0, 0x18, 0, 0, 0x0F, 0x0F, 0xFF, {0xF0, 0x00, 0xFF, 0x55}, {0xFF, 0x0F, 0xF0, 0x5A}},
        WriteCase{"Mode1WritesTheLatchesBack", 1, 0x18, 0x0F, 0x0F, 0x00, 0x0F, 0x77, {1, 2, 3, 4}, {1, 2, 3, 4}},
        WriteCase{"Mode2SpreadsColour", 2, 0x00, 0, 0, 0xFF, 0x0F, 0x09, {7, 7, 7, 7}, {0xFF, 0x00, 0x00, 0xFF}},
        WriteCase{"Mode2OnePixelByBitMask", 2, 0x00, 0, 0, 0x80, 0x0F, 0x0C, {0x80, 0x7F, 0x7F, 0x00}, {0x00, 0x7F, 0xFF, 0x80}},
        WriteCase{"Mode2OnePixelSet", 2, 0x00, 0, 0, 0x01, 0x0F, 0x06, {0x00, 0x00, 0x01, 0x01}, {0x00, 0x01, 0x01, 0x00}},
        WriteCase{"Mode3RotatedCpuAndBitMaskIsTheMask", 3, 0x00, 0x0A, 0, 0xF0, 0x0F, 0x3C, {0xFF, 0x00, 0xFF, 0x00}, {0xCF, 0x30, 0xCF, 0x30}},
        WriteCase{"Mode3Rotated", 3, 0x04, 0x03, 0, 0xFF, 0x0F, 0x01, {0, 0, 0, 0}, {0x10, 0x10, 0x00, 0x00}}),
    [](const auto &tested) { return std::string(tested.param.name); });

TEST(VideoPlanes, ReadModesGiveThePlaneOrTheColourCompare) {
    Unchained u;
    // Eight pixels of colours 0..7 (plane p holds bit p of each pixel, the
    // leftmost pixel in bit 7).
    Bytes b{};
    for (unsigned x = 0; x < 8; x++)
        for (unsigned p = 0; p < 4; p++)
            if (x >> p & 1) b[p] |= (uint8_t)(0x80 >> x);
    u.fill(0x20, b);
    for (uint8_t p = 0; p < 4; p++) {
        u.gc.write(GraphicsController::kReadMap, p);
        EXPECT_EQ(u.planes.read(kA000 + 0x20), b[p]) << "plane " << (int)p;
    }
    u.gc.write(GraphicsController::kMode, 0x48);   // read mode 1
    const struct {
        uint8_t compare, care, pixels;
    } cases[] = {
        {5, 0x0F, 0x80 >> 5},                       // colour 5 alone
        {5, 0x05, (0x80 >> 5) | (0x80 >> 7)},      // planes 0 and 2 only: 5 and 7
        {0, 0x00, 0xFF},                            // nothing counts: every pixel
        {8, 0x0F, 0x00},                            // no pixel of colour 8
    };
    for (const auto &c : cases) {
        u.gc.write(GraphicsController::kColourCompare, c.compare);
        u.gc.write(GraphicsController::kColourDontCare, c.care);
        EXPECT_EQ(u.planes.read(kA000 + 0x20), c.pixels) << (int)c.compare << " care " << (int)c.care;
    }
}

// Text-mode addressing: even addresses reach planes 0 and 2, odd ones 1 and
// 3, both at the even offset; reads pick the plane by the address too.
TEST(VideoPlanes, OddEvenAddressing) {
    Unchained u;
    u.seq.write(Sequencer::kMemoryMode, 0x02);
    u.gc.write(GraphicsController::kMode, 0x10);
    u.gc.write(GraphicsController::kMisc, 0x0E);   // chain odd/even, B800
    u.planes.addressing_changed();
    u.seq.write(Sequencer::kMapMask, 0x03);
    EXPECT_FALSE(u.planes.in_window(kA000));
    u.planes.write(0xB8000 + 10, 'A');
    u.planes.write(0xB8000 + 11, 0x1F);
    EXPECT_EQ(u.at(10), (Bytes{'A', 0x1F, 0, 0}));
    EXPECT_EQ(u.at(11), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(u.planes.read(0xB8000 + 10), 'A');
    EXPECT_EQ(u.planes.read(0xB8000 + 11), 0x1F);
}

// The chain-4 cells are the segment while chain-4 is on, and go to and from
// the planes as it turns off and on.
TEST(VideoPlanes, ChainFourCellsAreTheSegment) {
    std::vector<uint8_t> window(65536, 0);
    Sequencer seq{mode_registers(0x13)->sequencer};
    GraphicsController gc{mode_registers(0x13)->graphics};
    VideoPlanes planes{window.data(), seq, gc};
    ASSERT_TRUE(planes.direct());
    window[0x1234] = 0x77;   // a plain store
    EXPECT_EQ(planes.plane_byte(0x1234 & 3, 0x1234 & ~3), 0x77);
    EXPECT_EQ(planes.read(kA000 + 0x1234), 0x77);
    planes.write(kA000 + 0x1235, 0x88);
    EXPECT_EQ(window[0x1235], 0x88);

    seq.write(Sequencer::kMemoryMode, 0x06);
    planes.addressing_changed();
    EXPECT_FALSE(planes.direct());
    window[0x1234] = 0;   // the segment is no longer the planes
    EXPECT_EQ(planes.plane_byte(0, 0x1234), 0x77);
    EXPECT_EQ(planes.plane_byte(1, 0x1234), 0x88);
    seq.write(Sequencer::kMapMask, 0x08);
    planes.write(kA000 + 0x2000, 0x99);
    seq.write(Sequencer::kMemoryMode, 0x0E);
    planes.addressing_changed();
    EXPECT_EQ(window[0x1234], 0x77);
    EXPECT_EQ(window[0x2003], 0x99);
}

// Memory mapped at B800 is the PC's there: with odd/even (the CGA's
// 4-colour modes) its bytes are planes 0 and 1 by turns, without it (the
// 2-colour mode) plane 0's; the bytes go into the planes and out to the
// window again as the addressing changes.
TEST(VideoPlanes, TheB800WindowIsPlanesZeroAndOneOrPlaneZeroAlone) {
    std::vector<uint8_t> window(65536, 0), b000(65536, 0);
    uint8_t *b800 = b000.data() + 0x8000;
    Sequencer seq{mode_registers(0x04)->sequencer};
    GraphicsController gc{mode_registers(0x04)->graphics};
    VideoPlanes planes{window.data(), seq, gc, b000.data()};
    ASSERT_EQ(planes.text_window(), b800);
    b800[0x2000] = 0x1B, b800[0x2001] = 0xE4;   // a store by the program
    EXPECT_EQ(planes.plane_byte(0, 0x2000), 0x1B);
    EXPECT_EQ(planes.plane_byte(1, 0x2000), 0xE4);

    seq.load(mode_registers(0x06)->sequencer);
    gc.load(mode_registers(0x06)->graphics);
    planes.addressing_changed();
    ASSERT_EQ(planes.text_window(), b800);
    // Plane 0's bytes are the window's now, odd offsets too; plane 1's
    // stay in the planes.
    EXPECT_EQ(b800[0x2000], 0x1B);
    EXPECT_EQ(b800[0x2001], 0x00);
    EXPECT_EQ(planes.plane_byte(1, 0x2000), 0xE4);
    b800[0x0051] = 0x81;
    EXPECT_EQ(planes.plane_byte(0, 0x0051), 0x81);
    planes.set_cell(0x0052, 0x0000AA55);
    EXPECT_EQ(b800[0x0052], 0x55);
    EXPECT_EQ(planes.plane_byte(1, 0x0052), 0xAA);

    seq.load(mode_registers(0x0D)->sequencer);
    gc.load(mode_registers(0x0D)->graphics);
    planes.addressing_changed();
    EXPECT_EQ(planes.text_window(), nullptr);
    EXPECT_EQ(planes.plane_byte(0, 0x0051), 0x81);
    EXPECT_EQ(planes.plane_byte(0, 0x0052), 0x55);
    EXPECT_EQ(planes.plane_byte(1, 0x2000), 0xE4);
}

}  // namespace
