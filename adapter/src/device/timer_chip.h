// The PC's timer chip (the 8253/8254 at ports 0x40-0x43), clocked at
// 1.193182 MHz, and the system control port at 0x61 that gates its channel
// 2 and reads that channel's output.
//
// Channel 0 raises IRQ 0: mode 3 (square wave) with the divisor 65536 as
// the BIOS leaves it (18.2065 Hz); a program may load any divisor, in any
// mode (2 and 3 repeat, 0 interrupts once). Channel 2 drives the speaker
// (silent here) and is read by timing loops, through its counter or its
// output at 0x61 bit 5. Each channel's counter is readable, directly or by
// the latch command (and the 8254's read-back command). Port 0x61 bit 4 is
// the memory refresh's toggle (every 15 us), which delay loops count.
//
// Time is the emulated time of the accesses, in dots (device/timing.h).
#ifndef VGA_DEVICE_TIMER_CHIP_H
#define VGA_DEVICE_TIMER_CHIP_H

#include <cstdint>

#include "device/ports.h"

namespace vga {

constexpr uint64_t kTimerClockHz = 1193182;

class TimerChip {
public:
    TimerChip();
    PortTable ports();

    // Channel 0's interrupts in the time (from, to].
    uint64_t interrupts_between(uint64_t from, uint64_t to) const;
    // The time of its first interrupt after `t` (UINT64_MAX for none).
    uint64_t next_interrupt_after(uint64_t t) const;
    // Its interrupts a second, rounded down (0 when it raises none).
    uint32_t interrupts_per_second() const;

    // What port 0x61 holds (bits 0-3 as written, the keyboard's
    // acknowledge at bit 7), for the keyboard controller.
    uint8_t system_control() const { return control_; }

private:
    struct Channel {
        uint8_t mode = 3;
        uint8_t access = 3;          // 1 low byte, 2 high byte, 3 low then high
        uint32_t reload = 65536;
        uint64_t start = 0;          // the timer clock's count when the count was loaded
        bool loaded = true;          // a count has been loaded since the mode was set
        bool write_high = false;     // the next data write is the high byte
        bool read_high = false;      // the next data read is the high byte
        bool latched = false;
        uint16_t latch = 0;
        bool status_latched = false;
        uint8_t status = 0;
        uint16_t written_low = 0;
    };

    uint16_t count(const Channel &c, uint64_t clocks) const;
    bool output(const Channel &c, uint64_t clocks) const;
    void control(uint8_t value, uint64_t t);
    void latch(int n, uint64_t clocks);
    uint8_t read(int n, uint64_t t);
    void write(int n, uint8_t value, uint64_t t);
    void write_control(uint8_t value, uint64_t t);
    uint8_t read_control(uint64_t t) const;

    Channel ch_[3];
    uint8_t control_ = 0;   // port 0x61 as written
};

// The timer clock's count at emulated time `t`.
uint64_t timer_clocks(uint64_t t);

}  // namespace vga

#endif
