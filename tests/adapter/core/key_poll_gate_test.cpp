// The key polls' gate on the host's clock: "no key" is held until the
// refresh the machine named, at the mode's own rate, never past it (a key
// a refresh brought would wait) and never ending early for good.
#include <gtest/gtest.h>

#include <cmath>

#include "contracts/host_clock.h"
#include "core/key_poll_gate.h"

namespace {

using namespace vga;

constexpr int64_t kMs = 1000000;

int64_t period_ns(double hz) { return (int64_t)std::llround(1e9 / hz); }

// Polls the gate until it lets a poll through; the host time it was seen
// to, read after the gate answered. Fails at `deadline`.
int64_t time_let_through(const KeyPollGate &gate, int64_t deadline) {
    for (;;) {
        const bool held = gate.no_key();
        const int64_t after = host_now_ns();
        if (!held) return after;
        if (after > deadline) {
            ADD_FAILURE() << "the gate still holds " << (after - deadline) / kMs << " ms after its refresh";
            return after;
        }
    }
}

// Two polls before refresh n hold the answer until it (one alone does not).
void hold_until(KeyPollGate &gate, uint64_t n, int64_t at, int64_t period) {
    gate.after_poll(NoKeyUntil{n, at, period});
    gate.after_poll(NoKeyUntil{n, at, period});
}

// Each case: a refresh at the first mode's rate, then refreshes at the
// second's (a mode change during the first). The gate holds each refresh's
// answer until its start, as the machine timed it, and lets polls through
// from there. The ticker counts the refreshes on its own between polls:
// at mode 0x13's period a 320x240 refresh was let through 2.5 ms early.
TEST(KeyPollGate, HoldsUntilEachRefreshAtTheModesRate) {
    struct Case {
        const char *what;
        double first_hz, then_hz;
    };
    const Case kCases[] = {
        {"mode 0x13", 25175000.0 / (800 * 449), 25175000.0 / (800 * 449)},
        {"640x480", 25175000.0 / (800 * 525), 25175000.0 / (800 * 525)},
        {"320x240", 25175000.0 / (800 * 527), 25175000.0 / (800 * 527)},
        {"mode 0x13, then 320x240", 25175000.0 / (800 * 449), 25175000.0 / (800 * 527)},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        KeyPollGate gate;
        // A poll that found no key holds nothing yet.
        EXPECT_FALSE(gate.no_key());
        int64_t start = host_now_ns() + 2 * kMs;
        int64_t period = period_ns(c.first_hz);
        for (uint64_t n = 1; n <= 4; n++) {
            SCOPED_TRACE("refresh " + std::to_string(n));
            hold_until(gate, n, start, period);
            const int64_t through = time_let_through(gate, start + 1000 * kMs);
            EXPECT_GE(through, start) << "let through " << (double)(start - through) / kMs << " ms early";
            start += period;
            period = period_ns(c.then_hz);
        }
        gate.stop();
        EXPECT_FALSE(gate.no_key()) << "every poll goes to the machine once the run ends";
    }
}

}  // namespace
