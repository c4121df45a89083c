#include "dos/interrupt_timer.h"

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>

#include "adapter_instance.h"
#include "dos/interrupt_delivery.h"
#include "device/interrupt_controller.h"
#include "os/monotonic.h"
#include "signals/break_signals.h"

namespace vga {

namespace {

std::atomic<bool> g_stopped{false};
std::once_flag g_started;

// Often enough to see a divisor changed, or a program gone idle.
constexpr int64_t kLookNs = 10 * 1000 * 1000;

void run() {
    // The signals for the process are the program thread's to take.
    sigset_t leave = process_signals_for_the_program_thread();
    pthread_sigmask(SIG_BLOCK, &leave, nullptr);
    for (;;) {
        int64_t wake;
        {
            Entered e;
            if (g_stopped.load()) return;
            wake = e.machine().interrupt_timer_step(kIdleMs);
        }
        wake = std::min(wake, monotonic_ns() + kLookNs);
        const timespec ts{(time_t)(wake / 1000000000), (long)(wake % 1000000000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
    }
}

bool hardware_vector_taken() {
    if (program_handles(0x1C)) return true;
    for (int line = 0; line < 16; line++)
        if (program_handles(irq_vector(line))) return true;
    return false;
}

}  // namespace

void interrupt_timer_wanted() {
    if (!hardware_vector_taken()) return;
    // The machine is the program thread's to start (its display, its
    // exit handler), not this thread's.
    (void)Entered().machine();
    // A host that gives no thread (a page has one only) has the program's
    // own thread do this thread's work: at the adapter's calls, which raise
    // the interrupts due, and at the points a page's program is compiled
    // with (host/web/program_steps.cpp).
    try {
        std::call_once(g_started, [] { std::thread(run).detach(); });
    } catch (const std::system_error &) {
    }
}

void stop_interrupt_timer() { g_stopped.store(true); }

}  // namespace vga
