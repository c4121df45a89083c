// The miscellaneous output register, written at 3C2 and read back at 3CC.
// Bit 0 puts the CRT controller at 3D4/3D5 (colour) or 3B4/3B5 (mono),
// bits 2-3 choose the dot clock (25.175 or 28.322 MHz), bits 6-7 the sync
// polarities by which the monitor tells 400 (01), 480 (11) and 350 (10)
// lines apart. A read of 3C2 is input status 0, which this adapter leaves
// to the floating bus.
#ifndef VGA_DEVICE_MISC_OUTPUT_H
#define VGA_DEVICE_MISC_OUTPUT_H

#include <cstdint>

#include "device/ports.h"

namespace vga {

constexpr uint64_t kDotClock25Hz = 25175000;
constexpr uint64_t kDotClock28Hz = 28322000;

class MiscOutput {
public:
    PortTable ports();

    uint8_t value() const { return value_; }
    void set(uint8_t value) { value_ = value; }

    bool colour_addresses() const { return value_ & 0x01; }
    // 25.175 MHz for 00, 28.322 MHz for 01; the two external clocks (10,
    // 11) are a card's own, taken here as the lower one.
    uint64_t dot_clock_hz() const { return ((value_ >> 2) & 0x03) == 1 ? kDotClock28Hz : kDotClock25Hz; }

private:
    uint8_t value_ = 0x63;   // mode 0x13's: colour, 25 MHz, 400 lines
};

}  // namespace vga

#endif
