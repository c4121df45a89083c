// The BIOS clock of the emulated PC: ticks of the timer's channel 0 at
// 1193182 / 65536 = 18.2065 a second of emulated time, counted since
// midnight (0x1800B0 ticks a day), as the BIOS keeps them at 0040:006C.
// On the real clock the day starts at the host's local time when the
// adapter starts; on the virtual clock at midnight, so that a run's clock
// reads the same every time.
//
// Served: int 0x1A AH=00 (read: CX:DX, AL the midnight flag, cleared),
// AH=01 (set), AH=02 and AH=04 (the real-time clock's time and date, in
// BCD); int 0x21 AH=2C (the time) and AH=2A (the date) from the same clock.
#ifndef VGA_DEVICE_TIME_OF_DAY_H
#define VGA_DEVICE_TIME_OF_DAY_H

#include <cstdint>

#include "device/cpu_regs.h"

namespace vga {

constexpr uint32_t kTicksPerDay = 0x1800B0;

// Whole ticks in `dots` of emulated time.
constexpr uint64_t ticks_in(uint64_t dots) {
    return (uint64_t)((unsigned __int128)dots * 1193182u / ((unsigned __int128)25175000u * 65536u));
}
// The emulated time at which tick n (counted from 0) begins, rounded up.
constexpr uint64_t tick_time(uint64_t n) {
    const unsigned __int128 den = 1193182u, num = (unsigned __int128)n * 25175000u * 65536u;
    return (uint64_t)((num + den - 1) / den);
}

class TimeOfDay {
public:
    // `start_ticks`: the time of day at emulated time 0.
    explicit TimeOfDay(uint32_t start_ticks) : base_(start_ticks) {}
    // The host's local time of day now, in ticks.
    static uint32_t host_ticks_now();

    // The ticks since midnight at time t, and whether a midnight has passed
    // unread.
    uint32_t ticks(uint64_t t);
    bool midnight() const { return midnight_; }
    // The emulated time at which the count next changes after time t.
    uint64_t next_tick_time(uint64_t t) const { return tick_time(ticks_in(t) + 1); }

    BiosOutcome bios(CpuRegs &r, uint64_t t);
    BiosOutcome dos(CpuRegs &r, uint64_t t);

private:
    int64_t base_;                 // ticks at time 0, moved by a set
    uint64_t days_seen_ = 0;       // midnights already reported or counted
    bool midnight_ = false;
};

}  // namespace vga

#endif
