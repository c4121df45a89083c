#include "core/key_poll_gate.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "contracts/host_clock.h"

namespace vga {

// The ticker's own state, under its own lock.
struct KeyPollGate::Ticker {
    std::mutex m;
    std::condition_variable cv;
    std::thread thread;
    bool counting = false;   // refreshes are being counted
    bool quit = false;
    uint64_t next = 0;       // the refresh waited for
    int64_t next_ns = 0;     // and its host time
    int64_t period_ns = 0;   // the refreshes' period from there on (the mode's)
};

namespace {

// The deadlines are the host's monotonic time; so is steady_clock.
std::chrono::steady_clock::time_point steady_at(int64_t ns) {
    return std::chrono::steady_clock::now() + std::chrono::nanoseconds(ns - host_now_ns());
}

KeyPollGate *g_gate_for_fork = nullptr;

}  // namespace

KeyPollGate::KeyPollGate() {
    g_gate_for_fork = this;
    pthread_atfork(nullptr, nullptr, [] {
        if (g_gate_for_fork) g_gate_for_fork->forked();
    });
}

// A fork after the gate is gone finds no gate to reset.
KeyPollGate::~KeyPollGate() {
    stop();
    if (g_gate_for_fork == this) g_gate_for_fork = nullptr;
}

// A forked child has no ticker (only the forking thread goes on), and the
// ticker's lock may have been held at the fork: that state is left behind
// as it is, and the child's polls go to its machine until they hold anew.
void KeyPollGate::forked() {
    held_below_.store(0, std::memory_order_release);
    last_poll_refresh_ = UINT64_MAX;
    ticker_ = nullptr;
}

void KeyPollGate::after_poll(const std::optional<NoKeyUntil> &until) {
    if (!until) {
        held_below_.store(0, std::memory_order_release);
        last_poll_refresh_ = UINT64_MAX;
        return;
    }
    // Only a second poll before the same refresh holds: a loop that polls
    // once a frame needs no ticker.
    const bool again = until->refresh == last_poll_refresh_;
    last_poll_refresh_ = until->refresh;
    if (!again || stopped_) return;

    if (!ticker_) {
        ticker_ = new Ticker;
        // Signals are the program's threads' business: the ticker starts
        // with all of them blocked.
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &before);
        try {
            ticker_->thread = std::thread(run, ticker_, this);
        } catch (const std::system_error &) {
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    if (!ticker_->thread.joinable()) return;   // no thread: every poll goes to the machine

    std::lock_guard<std::mutex> lock(ticker_->m);
    // The refreshes come at the period of the mode the machine scans now,
    // which a mode change or a timing register may have changed.
    ticker_->period_ns = std::max<int64_t>(until->period_ns, 1);
    if (!ticker_->counting || until->refresh > ticker_->next) {
        // Counting from this refresh on; the one before it has come.
        ticker_->next = until->refresh;
        ticker_->next_ns = until->host_ns;
        passed_.store(until->refresh - 1, std::memory_order_release);
        ticker_->counting = true;
        ticker_->cv.notify_one();
    } else if (until->refresh == ticker_->next && until->host_ns != ticker_->next_ns) {
        // The refresh awaited is due at another time than the ticker
        // counted on (the refreshes before it had another period).
        ticker_->next_ns = until->host_ns;
        ticker_->cv.notify_one();
    }
    held_below_.store(until->refresh, std::memory_order_release);
}

void KeyPollGate::run(Ticker *t, KeyPollGate *gate) {
    host_precise_wakes();
    std::unique_lock<std::mutex> lock(t->m);
    while (!t->quit) {
        if (!t->counting) {
            t->cv.wait(lock, [t] { return t->quit || t->counting; });
            continue;
        }
        t->cv.wait_until(lock, steady_at(t->next_ns));
        const int64_t now = host_now_ns();
        if (t->quit || now < t->next_ns) continue;   // woken early, or aimed anew
        // Every refresh that came (more than one when the host woke us late).
        while (t->next_ns <= now) {
            gate->passed_.store(t->next, std::memory_order_release);
            t->next++;
            t->next_ns += t->period_ns;
        }
        // Two refreshes without a new hold: no loop polls fast; rest.
        if (gate->held_below_.load(std::memory_order_acquire) + 2 < t->next) t->counting = false;
    }
}

void KeyPollGate::stop() {
    stopped_ = true;
    held_below_.store(0, std::memory_order_release);
    if (!ticker_) return;
    {
        std::lock_guard<std::mutex> lock(ticker_->m);
        ticker_->quit = true;
    }
    ticker_->cv.notify_one();
    if (ticker_->thread.joinable()) ticker_->thread.join();
    delete ticker_;
    ticker_ = nullptr;
}

}  // namespace vga
