// The AT's real-time clock and its CMOS memory (the MC146818 at ports 0x70,
// the register's index, and 0x71, its value), as programs reached it:
//   0x00, 0x02, 0x04 seconds, minutes, hours; 0x06 the day of the week,
//   0x07-0x09 day, month, year; 0x32 the century: the BIOS clock's time
//   and date (time_of_day.h), in BCD or binary as register B says (a
//   program's writes there are not taken);
//   0x0A register A: the divider (0x20) and the periodic rate in bits 0-3,
//   32768 >> (rate - 1) a second (rates 1 and 2 are 256 and 128; 0 none),
//   1024 a second (6) as the BIOS leaves it; no update is ever in progress;
//   0x0B register B: bit 6 the periodic interrupt on (IRQ 8, int 70h),
//   bit 2 binary, bit 1 24 hours (the BIOS's 0x02);
//   0x0C register C: bit 6 a period has passed since it was last read, bit
//   7 with the periodic interrupt on; reading clears it;
//   0x0D register D: the battery is good (0x80);
//   the rest is memory, kept as written.
// Bit 7 of the index (the NMI mask) is taken and changes nothing.
//
// Time is the emulated time of the accesses, in dots (device/timing.h).
#ifndef VGA_DEVICE_REAL_TIME_CLOCK_H
#define VGA_DEVICE_REAL_TIME_CLOCK_H

#include <cstdint>

#include "device/ports.h"
#include "device/time_of_day.h"

namespace vga {

class RealTimeClock {
public:
    explicit RealTimeClock(TimeOfDay &time) : time_(time) {}
    PortTable ports();

    // Register B turns the periodic interrupt on, at a rate.
    bool periodic_on() const { return (b_ & 0x40) && rate_hz() > 0; }
    // Its periods ending in the time (from, to] (while it is on).
    uint64_t interrupts_between(uint64_t from, uint64_t to) const;
    // The end of the first period after `t` (UINT64_MAX while it is off).
    uint64_t next_interrupt_after(uint64_t t) const;
    // The periodic rate a second (0 for none).
    uint32_t rate_hz() const;

private:
    uint8_t read(uint64_t t);
    void write(uint8_t value, uint64_t t);
    uint64_t periods_to(uint64_t t) const;
    uint8_t number(unsigned v) const;

    TimeOfDay &time_;
    uint8_t index_ = 0;
    uint8_t a_ = 0x26, b_ = 0x02;
    uint64_t phase_ = 0;        // the time the periods count from: the rate last set
    uint64_t c_read_ = 0;       // register C was last read at
    uint8_t memory_[128] = {};
};

}  // namespace vga

#endif
