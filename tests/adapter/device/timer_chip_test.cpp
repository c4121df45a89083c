// The timer chip's channel 0 interrupts at the rate its divisor gives, its
// counters read as programs read them (directly, latched, read back), and
// channel 2's output at port 0x61 as timing loops poll it.
#include <gtest/gtest.h>

#include "device/ports.h"
#include "device/timer_chip.h"
#include "device/timing.h"

namespace vga {
namespace {

struct Chip {
    TimerChip timer;
    PortMap ports;
    Chip() { ports.claim(timer.ports()); }
    void out(uint16_t port, uint8_t v, uint64_t t) { ports.write(port, v, t); }
    uint8_t in(uint16_t port, uint64_t t) { return ports.read(port, t); }
    void program(uint8_t control, uint32_t divisor, uint64_t t) {
        out(0x43, control, t);
        out(0x40 + (control >> 6), divisor & 0xFF, t);
        out(0x40 + (control >> 6), (divisor >> 8) & 0xFF, t);
    }
};

constexpr uint64_t kSecond = kDotClockHz;

struct RateCase {
    const char *name;
    uint8_t control;   // channel 0, low then high byte, the mode
    uint32_t divisor;  // 0 for 65536
    uint64_t per_ten_seconds;
};

class TimerRate : public testing::TestWithParam<RateCase> {};

TEST_P(TimerRate, InterruptsOverTenSecondsOfEmulatedTime) {
    const RateCase &c = GetParam();
    Chip chip;
    chip.program(c.control, c.divisor, 0);
    EXPECT_EQ(chip.timer.interrupts_between(0, 10 * kSecond), c.per_ten_seconds);
    // Counted piecewise, the same: no interrupt counted twice or lost at a
    // boundary.
    uint64_t sum = 0;
    for (uint64_t t = 0; t < 10 * kSecond; t += 12345) sum += chip.timer.interrupts_between(t, std::min(t + 12345, 10 * kSecond));
    EXPECT_EQ(sum, c.per_ten_seconds);
}

INSTANTIATE_TEST_SUITE_P(Divisors, TimerRate,
                         testing::Values(RateCase{"BiosDefaultMode3", 0x36, 0, 182},
                                         RateCase{"Mode2At1000Hz", 0x34, 1193, 10001},
                                         RateCase{"Mode3At1000Hz", 0x36, 1193, 10001},
                                         RateCase{"Mode3At70Hz", 0x36, 17045, 700},
                                         RateCase{"Mode0OnceOnly", 0x30, 1193, 1}),
                         [](const testing::TestParamInfo<RateCase> &i) { return std::string(i.param.name); });

TEST(TimerChip, TheBiosRateWithoutProgramming) {
    TimerChip t;
    // 18.2065 a second.
    EXPECT_EQ(t.interrupts_between(0, 100 * kSecond), 1820u);
    EXPECT_EQ(t.interrupts_per_second(), 18u);
    const uint64_t first = t.next_interrupt_after(0);
    EXPECT_EQ(t.interrupts_between(0, first), 1u);
    EXPECT_EQ(t.interrupts_between(0, first - 1), 0u);
}

TEST(TimerChip, TheLatchedCountHoldsUntilBothBytesAreRead) {
    Chip chip;
    chip.program(0x34, 10000, 0);   // mode 2
    const uint64_t t = kSecond / 1000 * 3;   // 3 ms: 3579 clocks in
    chip.out(0x43, 0x00, t);                 // latch channel 0
    const uint8_t low = chip.in(0x40, t + kSecond);   // a second later: still the latched count
    const uint8_t high = chip.in(0x40, t + kSecond);
    const unsigned latched = low | high << 8;
    EXPECT_EQ(latched, 10000u - timer_clocks(t) % 10000);
    // Unlatched, the count goes on.
    const uint8_t l2 = chip.in(0x40, t + kSecond / 1000);
    const uint8_t h2 = chip.in(0x40, t + kSecond / 1000);
    EXPECT_LT((unsigned)(l2 | h2 << 8), latched);
}

TEST(TimerChip, ReadBackLatchesStatusAndCount) {
    Chip chip;
    chip.program(0xB6, 2000, 0);   // channel 2, mode 3
    chip.out(0x43, 0xC8, 5000);    // read-back of channel 2: count and status
    const uint8_t status = chip.in(0x42, 5000);
    EXPECT_EQ(status & 0x3F, 0x36);   // low then high, mode 3
    const uint8_t low = chip.in(0x42, 9000), high = chip.in(0x42, 9000);
    EXPECT_EQ((unsigned)(low | high << 8), (2000u - 2 * (timer_clocks(5000) % 1000)) & 0xFFFE);
}

// A loop that opens channel 2's gate and waits on its output bit, or
// counts the refresh toggle, as delay loops did.
TEST(TimerChip, PortB_Channel2OutputAndTheRefreshToggle) {
    Chip chip;
    chip.out(0x61, 0x01, 0);      // gate open, speaker off
    chip.program(0xB0, 1193, 0);  // channel 2, mode 0: high after 1 ms
    EXPECT_EQ(chip.in(0x61, kSecond / 2000) & 0x20, 0);
    EXPECT_EQ(chip.in(0x61, kSecond / 1000 + 100) & 0x20, 0x20);
    EXPECT_EQ(chip.in(0x61, 0) & 0x0F, 0x01);
    int toggles = 0;
    bool was = chip.in(0x61, 0) & 0x10;
    for (uint64_t t = 0; t < kSecond / 1000; t += 25) {
        const bool now = chip.in(0x61, t) & 0x10;
        toggles += now != was;
        was = now;
    }
    EXPECT_NEAR(toggles, 66, 1);   // every 15.09 us
}

}  // namespace
}  // namespace vga
