// The interrupt controller's priorities, mask and end of interrupt, as a
// handler that forgets its end-of-interrupt write meets them.
#include <gtest/gtest.h>

#include "device/interrupt_controller.h"

namespace vga {
namespace {

TEST(InterruptController, TheHighestRequestFirstAndNothingBelowOneInService) {
    InterruptController pic;
    pic.raise(1);
    pic.raise(0);
    EXPECT_EQ(pic.next(), 0);
    pic.acknowledge(0);
    EXPECT_EQ(pic.next(), -1);   // the keyboard waits for the timer's end
    pic.raise(0);
    EXPECT_EQ(pic.next(), -1);   // and so does the timer's next
    pic.command(0x20);
    EXPECT_EQ(pic.next(), 0);
    pic.acknowledge(0);
    pic.command(0x60);           // the specific end of line 0
    EXPECT_EQ(pic.next(), 1);
}

TEST(InterruptController, MaskAndReadableRegisters) {
    InterruptController pic;
    pic.data(0x01);   // the timer masked
    pic.raise(0);
    EXPECT_EQ(pic.next(), -1);
    EXPECT_EQ(pic.read_data(), 0x01);
    EXPECT_EQ(pic.read_command(), 0x01);   // IRR by default
    pic.raise(1);
    EXPECT_EQ(pic.next(), 1);
    pic.acknowledge(1);
    pic.command(0x0B);   // read ISR
    EXPECT_EQ(pic.read_command(), 0x02);
    pic.data(0x00);
    pic.command(0x20);
    EXPECT_EQ(pic.next(), 0);
}

// A program that initialises the controller as the BIOS did (ICW1-ICW4)
// leaves its mask where it put it afterwards, not its vector words.
TEST(InterruptController, AnInitialisationTakesItsWords) {
    InterruptController pic;
    pic.command(0x11);
    pic.data(0x08);
    pic.data(0x04);
    pic.data(0x01);
    EXPECT_EQ(pic.read_data(), 0x00);
    pic.data(0xFC);
    EXPECT_EQ(pic.read_data(), 0xFC);
}

}  // namespace
}  // namespace vga
