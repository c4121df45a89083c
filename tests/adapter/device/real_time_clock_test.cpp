// The real-time clock's periodic interrupt at each rate register A sets,
// on while register B says so, and register C's flag of a period passed;
// the time and date registers in BCD and in binary.
#include <gtest/gtest.h>

#include "device/ports.h"
#include "device/real_time_clock.h"
#include "device/timing.h"

namespace vga {
namespace {

struct Rtc {
    TimeOfDay time{0};   // midnight at time 0
    RealTimeClock rtc{time};
    PortMap ports;
    Rtc() { ports.claim(rtc.ports()); }
    void set(uint8_t reg, uint8_t value, uint64_t t = 0) {
        ports.write(0x70, reg, t);
        ports.write(0x71, value, t);
    }
    uint8_t get(uint8_t reg, uint64_t t = 0) {
        ports.write(0x70, reg, t);
        return ports.read(0x71, t);
    }
};

TEST(RealTimeClock, PeriodicInterruptsAtRegisterAsRate) {
    struct Case {
        const char *what;
        uint8_t a, b;
        uint64_t per_second;
    };
    const Case cases[] = {
        {"the BIOS's rate, 1024 a second", 0x26, 0x42, 1024},
        {"rate 3: 8192", 0x23, 0x42, 8192},
        {"rate 15: 2", 0x2F, 0x42, 2},
        {"rate 1 is 256", 0x21, 0x42, 256},
        {"rate 2 is 128", 0x22, 0x42, 128},
        {"rate 0: none", 0x20, 0x42, 0},
        {"register B's bit 6 clear: none", 0x26, 0x02, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Rtc r;
        const uint64_t start = 1000;
        r.set(0x0A, c.a, start);
        r.set(0x0B, c.b, start);
        EXPECT_EQ(r.rtc.periodic_on(), c.per_second > 0);
        EXPECT_EQ(r.rtc.interrupts_between(start, start + kDotClockHz), c.per_second);
        EXPECT_EQ(r.rtc.interrupts_between(start, start + kDotClockHz / 2), c.per_second / 2);
        const uint64_t next = r.rtc.next_interrupt_after(start);
        if (c.per_second == 0) {
            EXPECT_EQ(next, UINT64_MAX);
            continue;
        }
        EXPECT_EQ(r.rtc.interrupts_between(start, next), 1u) << "the first period ends at next_interrupt_after";
        EXPECT_EQ(r.rtc.interrupts_between(start, next - 1), 0u);
        EXPECT_EQ(r.rtc.next_interrupt_after(next), start + (uint64_t)((2 * kDotClockHz + c.per_second - 1) / c.per_second));
    }
}

TEST(RealTimeClock, RegisterCSaysAPeriodPassedAndReadingClearsIt) {
    Rtc r;
    r.set(0x0A, 0x2F, 0);   // 2 a second
    const uint64_t half = kDotClockHz / 2;
    EXPECT_EQ(r.get(0x0C, half - 10), 0x00) << "no period yet";
    EXPECT_EQ(r.get(0x0C, half + 10), 0x40) << "a period, the interrupt off";
    EXPECT_EQ(r.get(0x0C, half + 20), 0x00) << "cleared by the read";
    r.set(0x0B, 0x42, half + 20);
    EXPECT_EQ(r.get(0x0C, 2 * half + 30), 0xC0) << "the interrupt's flag with it on";
    EXPECT_EQ(r.get(0x0D), 0x80);
    EXPECT_EQ(r.get(0x0A) & 0x80, 0) << "never an update in progress";
}

TEST(RealTimeClock, TheTimeInBcdOrBinary) {
    Rtc r;
    // 1 hour, 23 minutes and 45 seconds after midnight, in ticks.
    const uint64_t t = (uint64_t)((3600 + 23 * 60 + 45.5) * kDotClockHz);
    EXPECT_EQ(r.get(0x04, t), 0x01);
    EXPECT_EQ(r.get(0x02, t), 0x23);
    EXPECT_EQ(r.get(0x00, t), 0x45);
    r.set(0x0B, 0x06);   // binary, 24 hours
    EXPECT_EQ(r.get(0x02, t), 23);
    EXPECT_EQ(r.get(0x00, t), 45);
    const uint8_t month = r.get(0x08, t), day = r.get(0x07, t), weekday = r.get(0x06, t);
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
    EXPECT_GE(day, 1);
    EXPECT_LE(day, 31);
    EXPECT_GE(weekday, 1);
    EXPECT_LE(weekday, 7);
    r.set(0x0E, 0x5A);
    EXPECT_EQ(r.get(0x0E), 0x5A) << "memory beyond the clock keeps what was written";
}

}  // namespace
}  // namespace vga
