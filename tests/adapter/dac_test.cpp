/*
 * Sends component bytes to the palette DAC through its data port and checks which entry they land
 * in. Writing and reading each keep an index of their own, and three bytes make one entry. Setting
 * either index also sets the state: 3 for reading, 0 for writing. Every test uses a fresh `Dac`.
 */
#include <gtest/gtest.h>

#include <vector>

#include "device/dac.h"

namespace {

using vga::Dac;

TEST(Dac, WriteIndexStepsAfterEveryThirdByteAndWraps) {
    Dac d;
    d.set_write_index(254);
    for (uint8_t v : {1, 2, 3, 4, 5, 6, 7, 8, 9}) d.write_data(v);
    EXPECT_EQ(d.entries()[254][0], 1);
    EXPECT_EQ(d.entries()[254][2], 3);
    EXPECT_EQ(d.entries()[255][1], 5);
    EXPECT_EQ(d.entries()[0][0], 7);    // 255 wraps to 0
    EXPECT_EQ(d.entries()[0][2], 9);
    EXPECT_EQ(d.write_index(), 1);
}

TEST(Dac, KeepsSixBitsPerComponent) {
    Dac d;
    d.set_write_index(7);
    // The low six bits are kept, with no scaling or clamping: 0xFF & 0x3F is 63, 0x40 & 0x3F is 0,
    // 0x7F & 0x3F is 63.
    for (uint8_t v : {0xFF, 0x40, 0x7F}) d.write_data(v);
    EXPECT_EQ(d.entries()[7][0], 63);
    EXPECT_EQ(d.entries()[7][1], 0);
    EXPECT_EQ(d.entries()[7][2], 63);
}

TEST(Dac, ReadIndexIsSeparateFromWriteIndex) {
    Dac d;
    d.set_write_index(10);
    for (uint8_t v : {11, 12, 13, 21, 22, 23}) d.write_data(v);
    d.set_read_index(10);
    EXPECT_EQ(d.state(), 3);
    uint8_t got[6];
    for (uint8_t &g : got) g = d.read_data();
    EXPECT_EQ(std::vector<uint8_t>(got, got + 6), (std::vector<uint8_t>{11, 12, 13, 21, 22, 23}));
    EXPECT_EQ(d.write_index(), 12);     // reads did not move the write index
    d.set_write_index(0);
    EXPECT_EQ(d.state(), 0);
}

TEST(Dac, AnEntryIsWrittenOnlyOnItsThirdComponent) {
    Dac d;
    d.set_write_index(1);
    d.write_data(63);
    d.write_data(63);
    EXPECT_EQ(d.entries()[1][0], 0);   // still the default (0, 0, 42)
    d.set_write_index(1);               // a new index restarts the counter
    for (uint8_t v : {5, 6, 7}) d.write_data(v);
    EXPECT_EQ(d.entries()[1][0], 5);
    EXPECT_EQ(d.entries()[1][2], 7);
}

TEST(Dac, ReadIndexStepsAfterEveryThirdByteAndWraps) {
    Dac d;
    d.set_write_index(255);
    for (uint8_t v : {31, 32, 33, 1, 2, 3}) d.write_data(v);   // entry 255, then entry 0
    d.set_read_index(255);
    uint8_t got[7];
    for (uint8_t &g : got) g = d.read_data();
    // The seventh read has wrapped past entry 0 into entry 1, which was not written here, so it is
    // compared with what that entry holds.
    EXPECT_EQ(std::vector<uint8_t>(got, got + 7), (std::vector<uint8_t>{31, 32, 33, 1, 2, 3, d.entries()[1][0]}));
    EXPECT_EQ(d.state(), 3);
}

}  // namespace
