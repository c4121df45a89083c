// A machine of the test's own: its own video memory, no display, and a clock
// the test chooses.
#ifndef TESTS_ADAPTER_MACHINE_FIXTURE_H
#define TESTS_ADAPTER_MACHINE_FIXTURE_H

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/clock.h"
#include "core/machine.h"

// A host clock under the test's control: it claims to be real, so the
// machine sleeps on it, and a sleep jumps straight to where it was asked to
// end, plus an overshoot the test can set. An access may take longer than a
// step too (the host took the processor away then), and the clock may be
// held back.
class FakeHostClock final : public vga::Clock {
public:
    uint64_t tick() override {
        now_ += step;
        if (on_tick) now_ += on_tick(now_);
        return now_;
    }
    uint64_t now() const override { return now_; }
    void sleep_until(uint64_t t) override {
        if (on_sleep) on_sleep();
        sleeps.push_back(t);
        if (t > now_) now_ = t + overshoot;
    }
    bool real() const override { return true; }
    void hold_back(uint64_t dots) override {
        held_back += dots;
        now_ -= dots;
    }

    uint64_t step = 25;
    uint64_t held_back = 0;
    uint64_t overshoot = 0;
    std::vector<uint64_t> sleeps;
    std::function<void()> on_sleep;   // runs in each sleep
    // Runs in each access at the time it has come to; returns how much
    // longer the access takes.
    std::function<uint64_t(uint64_t)> on_tick;

private:
    uint64_t now_ = 0;
};

// A recorder that a test looks at while the machine runs is called on the
// program's thread, in step with the machine.
constexpr bool kLookedAtAsItRecords = true;

struct TestMachine {
    std::vector<uint8_t> memory = std::vector<uint8_t>(65536, 0);
    std::unique_ptr<vga::Machine> m;

    explicit TestMachine(std::unique_ptr<vga::Clock> clock = vga::make_virtual_clock(), vga::Settings s = {},
                         std::unique_ptr<vga::Recorder> recorder = nullptr,
                         std::unique_ptr<vga::Display> display = nullptr,
                         std::recursive_mutex *entry_lock = nullptr,
                         std::function<int64_t()> host_time_taken_ns = nullptr,
                         bool record_on_program_thread = false) {
        vga::MachineParts parts;
        parts.record_on_program_thread = record_on_program_thread;
        parts.host_time_taken_ns = std::move(host_time_taken_ns);
        parts.settings = s;
        parts.clock = std::move(clock);
        parts.recorder = std::move(recorder);
        parts.display = std::move(display);
        parts.entry_lock = entry_lock;
        m = std::make_unique<vga::Machine>(memory.data(), std::move(parts));
    }

    VgaRegs bios(uint8_t ah, uint8_t al, uint8_t bh = 0) {
        VgaRegs r{};
        r.ah = ah;
        r.al = al;
        r.bh = bh;
        m->int10(r);
        return r;
    }

    void wretrace() {
        while (m->in(0x3DA) & 8) {
        }
        while (!(m->in(0x3DA) & 8)) {
        }
    }
};

#endif
