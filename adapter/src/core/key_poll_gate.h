// Key polls on the real clock, answered without the machine while the
// answer cannot have changed.
//
// A program that works between key polls (a pixel, a fractal's point, a
// step of a simulation) polls millions of times a second. Each poll that
// goes to the machine reads the host's clock and asks the display for
// events, which costs more than a small piece of work: the loop would run
// several times slower than it does without the polls. But a poll that
// found no key finds none again until the next refresh (refreshes bring
// scripted keys and the display's events), unless a break arrives. So the
// answer "no key" is held until that refresh: until then a poll is two
// atomic loads, and a loop with a poll in it runs at the speed of the same
// loop without.
//
// A ticker thread tells when the refresh has come. It runs only while a
// program polls faster than once a refresh (a loop that polls once a frame
// gains nothing from the gate), sleeps between refreshes and stops after two
// refreshes without a hold. It touches nothing of the machine, only the
// gate's own counters.
#ifndef VGA_KEY_POLL_GATE_H
#define VGA_KEY_POLL_GATE_H

#include <atomic>
#include <cstdint>
#include <optional>

#include "signals/break_signals.h"
#include "core/machine.h"

namespace vga {

class KeyPollGate {
public:
    KeyPollGate();
    ~KeyPollGate();
    KeyPollGate(const KeyPollGate &) = delete;
    KeyPollGate &operator=(const KeyPollGate &) = delete;

    // True when a poll now is sure to find no key without asking the
    // machine. Lock-free: safe from any thread, at any time.
    bool no_key() const noexcept {
        return passed_.load(std::memory_order_acquire) < held_below_.load(std::memory_order_acquire) &&
               !pending_break();
    }

    // The machine's own poll just ended, with `until` from
    // Machine::no_key_until() (nothing: every poll goes to the machine).
    // Called with the entry lock held.
    void after_poll(const std::optional<NoKeyUntil> &until);

    // Every poll goes to the machine from now on, and the ticker ends (the
    // run ends).
    void stop();

private:
    struct Ticker;
    static void run(Ticker *t, KeyPollGate *gate);
    void forked();

    // Refreshes the ticker has seen come, and the refresh before which the
    // last hold is good. passed_ < held_below_: no key.
    std::atomic<uint64_t> passed_{0};
    std::atomic<uint64_t> held_below_{0};

    // Under the entry lock.
    uint64_t last_poll_refresh_ = UINT64_MAX;   // the refresh before which the last poll came
    Ticker *ticker_ = nullptr;
    bool stopped_ = false;
};

}  // namespace vga

#endif
