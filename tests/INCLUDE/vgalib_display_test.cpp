// Mode, detection, border and the retrace wait, on the process's adapter
// with the virtual clock.
#include <gtest/gtest.h>

#include "VGALIB.h"
#include "adapter_instance.h"
#include "device/timing.h"

namespace {

using vga::kDotsPerFrame;
using vga::kRetraceEnd;
using vga::kRetraceStart;

uint64_t in_frame(uint64_t t) { return t % kDotsPerFrame; }

TEST(DisplayControl, ModesRoundTrip) {
    IniMode(0x13);
    EXPECT_EQ(GetMode(), 0x13);
    IniMode(3);
    EXPECT_EQ(GetMode(), 3);
}

TEST(DisplayControl, SetModeClearsVideoMemoryAndLoadsDefaultPalette) {
    IniMode(0x13);
    memset(vga_memory(), 0x55, 65536);
    SetBorder(9);
    IniMode(0x13);
    for (int i = 0; i < 65536; i++) ASSERT_EQ(vga_memory()[i], 0) << i;
    EXPECT_EQ(vga::machine().bios().border(), 0);
    const auto &dac = vga::machine().dac().entries();
    EXPECT_EQ(dac[2][0], 0);
    EXPECT_EQ(dac[2][1], 42);
    EXPECT_EQ(dac[4][0], 42);
    EXPECT_EQ(dac[14][2], 21);
}

TEST(DisplayControl, ThisVgaAndBorder) {
    EXPECT_EQ(ThisVga(), 1);
    SetBorder(12);
    EXPECT_EQ(vga::machine().bios().border(), 12);
}

TEST(WRetrace, ReturnsAtTheLeadingEdge) {
    IniMode(0x13);
    for (int i = 0; i < 5; i++) {
        WRetrace();
        const uint64_t t = in_frame(vga::machine().now());
        EXPECT_GE(t, kRetraceStart);
        EXPECT_LT(t, kRetraceStart + 2 * vga::kVirtualStep);
    }
}

TEST(WRetrace, CalledInsideARetraceWaitsForTheNextOne) {
    WRetrace();   // now at the start of a retrace
    const uint64_t first = vga::machine().now() / kDotsPerFrame;
    ASSERT_LT(in_frame(vga::machine().now()), kRetraceEnd);
    WRetrace();
    const uint64_t t = vga::machine().now();
    EXPECT_EQ(t / kDotsPerFrame, first + 1);
    EXPECT_GE(in_frame(t), kRetraceStart);
}

TEST(WRetrace, PacesOneCallPerRefresh) {
    WRetrace();
    const uint64_t before = vga::machine().refreshes();
    for (int i = 0; i < 70; i++) WRetrace();
    EXPECT_EQ(vga::machine().refreshes() - before, 70u);
}

}  // namespace
