// A page has no thread to bring the timer's interrupts with and no signal
// to interrupt the program by: a busy loop on a counter the program's
// handler moves (`while (ticks < 100) ;`) would hold the page's one thread
// for ever. So the program's own code is compiled with clang's edge
// counters (vga-cc --web: -fsanitize-coverage=trace-pc-guard), which call
// here at every branch it takes.
//
// Every kStepsBetweenLooks steps the program's thread does what the
// interrupt thread does natively: the interrupts due on the real clock, on
// the virtual clock the idle watch's move to the next one (and a page's
// move to the BIOS clock's next tick for a program that reads the data
// area, plain memory here); the handlers run at the end of that call, as at
// any adapter call's; then the browser gets its turn if one is due. Only
// once the adapter has started: a program's computing before its first
// call of the adapter starts nothing, as natively.
//
// The steps are also the program thread's work for the idle watch, a
// nanosecond each (about what a branch of a busy loop takes natively), so
// a page runs the same at any browser's speed, as a native run does under
// any load.
#include <cstdint>

#include "adapter_instance.h"
#include "dos/interrupt_delivery.h"
#include "dos/interrupt_timer.h"
#include "host/web/browser_turns.h"

namespace {

constexpr uint64_t kStepsBetweenLooks = 1u << 14;
uint64_t g_steps = 0;

int64_t steps_as_work_ns() { return (int64_t)g_steps; }

void look() {
    static bool measured = (vga::set_program_thread_work(steps_as_work_ns), true);
    (void)measured;
    (void)vga::Entered().machine().interrupt_timer_step(vga::kIdleMs);
    vga::give_the_browser_a_turn_if_due();
}

}  // namespace

extern "C" {

void __sanitizer_cov_trace_pc_guard_init(uint32_t *, uint32_t *) {}

void __sanitizer_cov_trace_pc_guard(uint32_t *) {
    if (++g_steps % kStepsBetweenLooks == 0 && vga::machine_running() && !vga::in_adapter_call()) look();
}

}  // extern "C"
