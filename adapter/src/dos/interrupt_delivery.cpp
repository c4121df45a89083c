#include "dos/interrupt_delivery.h"

#include <pthread.h>
#include <setjmp.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>

#include "device/interrupt_controller.h"
#include "signals/break_signals.h"

namespace vga {

namespace {

// The state below is touched by the program's thread (at safe points, in
// its signal handler) and by the threads that raise lines: a spin lock held
// for a few instructions, never while a handler runs, and never taken by a
// signal handler on a thread that holds it (that thread is then inside an
// adapter call or the delivery's own bookkeeping, which is never
// interrupted by a delivery).
class SpinLock {
public:
    void lock() {
        while (flag_.test_and_set(std::memory_order_acquire)) {
        }
    }
    void unlock() { flag_.clear(std::memory_order_release); }

private:
    std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

SpinLock g_lock;
// The AT's two controllers: IRQ 8-15 on the second, cascaded into the
// first's IRQ 2.
InterruptController g_pic, g_pic2;
uint32_t g_owed[16];                // requests of each line still to be taken
bool g_enabled = true;              // the CPU's interrupt flag
bool g_disabled_by_program = false; // cleared by the program's own code, not by a delivery
constexpr size_t kCalls = 64;
InterruptCall g_calls[kCalls];
size_t g_calls_head = 0, g_calls_count = 0;

std::atomic<InterruptHandler> g_vectors[256];
std::atomic<InterruptHandler> g_bios[256];
// Something may be deliverable: the cheap look of every safe point.
std::atomic<bool> g_attention{false};

std::atomic<bool> g_have_thread{false};
std::atomic<bool> g_signal_sent{false};
std::atomic<pthread_t> g_thread;

// How deep the thread is in the adapter's calls (and in the delivery's own
// bookkeeping). Initial-exec: read in a signal handler, so it must need no
// allocation on first use.
__attribute__((tls_model("initial-exec"))) thread_local int t_depth = 0;
// Handlers being run on this thread, one inside another.
__attribute__((tls_model("initial-exec"))) thread_local int t_handlers = 0;
// The handler being run on this thread, for _chain_intr to end.
__attribute__((tls_model("initial-exec"))) thread_local jmp_buf *t_chain_end = nullptr;

// The delivery's own bookkeeping on this thread: no delivery comes into it
// (a signal handler that took the spin lock this thread holds would wait
// for ever).
struct Bookkeeping {
    Bookkeeping() { t_depth++; }
    ~Bookkeeping() { t_depth--; }
};

void eoi() { interrupt_controller_write(0x20, 0x20); }

// The BIOS's timer handler: the tick count (kept from the emulated time by
// the adapter), the user's tick hook at 1Ch, and the end of the interrupt.
void bios_timer() {
    interrupt_vector(0x1C)();
    eoi();
}
// An interrupt no one asked for, on a line of the controller: ended.
void bios_unused_line() { eoi(); }
// On a line of the second: ended at both.
void bios_unused_second_line() {
    interrupt_controller_write(0xA0, 0x20);
    eoi();
}
void bios_iret() {}

struct BiosDefaults {
    BiosDefaults() {
        for (int v = 0; v < 256; v++) g_bios[v].store(bios_iret);
        for (int v = kFirstIrqVector; v < kFirstIrqVector + 8; v++) g_bios[v].store(bios_unused_line);
        for (int line = 8; line < 16; line++) g_bios[irq_vector(line)].store(bios_unused_second_line);
        g_bios[kFirstIrqVector + kTimerLine].store(bios_timer);
    }
};
BiosDefaults g_defaults;

bool is_interrupt_thread() {
    return g_have_thread.load(std::memory_order_acquire) && pthread_equal(g_thread.load(), pthread_self());
}

void notify() {
    g_attention.store(true, std::memory_order_release);
    if (!g_have_thread.load(std::memory_order_acquire)) return;
    const pthread_t to = g_thread.load();
    // One signal on its way is enough: its handler takes all that waits.
    if (!pthread_equal(to, pthread_self()) && !g_signal_sent.exchange(true)) pthread_kill(to, kInterruptSignal);
}

struct Choice {
    InterruptHandler handler = nullptr;
    InterruptCall call{};
    bool is_call = false;
};

// What the CPU takes next, if anything, taken: the highest line requested
// and not masked, or else a queued call once no line is in service.
bool choose(Choice &c) {
    std::lock_guard<SpinLock> hold(g_lock);
    if (!g_enabled) return false;
    // The second controller asks on the first's cascade line while it has
    // a line to give.
    if (g_pic2.next() >= 0) g_pic.raise(kCascadeLine);
    else g_pic.lower(kCascadeLine);
    int line = g_pic.next();
    if (line >= 0) {
        g_pic.acknowledge(line);
        InterruptController *pic = &g_pic;
        if (line == kCascadeLine) {
            const int second = g_pic2.next();
            g_pic2.acknowledge(second);
            pic = &g_pic2;
            line = 8 + second;
        }
        if (g_owed[line] > 0 && --g_owed[line] > 0) pic->raise(line & 7);
        c.handler = interrupt_vector(irq_vector(line));
        c.is_call = false;
        return true;
    }
    if (!g_pic.in_service() && !g_pic2.in_service() && g_calls_count > 0) {
        c.call = g_calls[g_calls_head];
        g_calls_head = (g_calls_head + 1) % kCalls;
        g_calls_count--;
        c.is_call = true;
        return true;
    }
    g_attention.store(false, std::memory_order_relaxed);
    return false;
}

// The delivery's own: cleared for a handler, set at its return (iret
// restores the flags it interrupted, which had interrupts enabled).
void set_enabled(bool on) {
    Bookkeeping b;
    std::lock_guard<SpinLock> hold(g_lock);
    g_enabled = on;
    if (on) g_disabled_by_program = false;
}

// Runs one interrupt with the interrupt flag clear; its return (iret)
// sets the flag as it was (`was`: set, for an interrupt that came).
void take(const Choice &c, bool was = true) {
    set_enabled(false);
    jmp_buf end;
    jmp_buf *outer = t_chain_end;
    t_chain_end = &end;
    const int handlers = t_handlers++;
    if (setjmp(end) == 0) {
        if (c.is_call) c.call.run(c.call.context, c.call.words);
        else c.handler();
    }
    t_handlers = handlers;
    t_chain_end = outer;
    set_enabled(was);
    if (was) g_attention.store(true, std::memory_order_release);
}

// On the interrupt thread, outside every adapter call.
void deliver() {
    t_depth++;
    Choice c;
    while (choose(c)) {
        t_depth--;
        take(c);
        t_depth++;
    }
    t_depth--;
}

void on_interrupt_signal(int) {
    const int saved = errno;
    g_signal_sent.store(false);
    if (t_depth == 0 && is_interrupt_thread()) deliver();
    errno = saved;
}

void install_signal() {
    struct sigaction sa = {};
    sa.sa_handler = on_interrupt_signal;
    sigemptyset(&sa.sa_mask);
    // Restarted: a read or write of the program's goes on after the handler.
    // Blocked while it runs: a handler that enables interrupts takes the
    // next at its adapter calls' ends, and a storm of signals never nests.
    sa.sa_flags = SA_RESTART;
    sigaction(kInterruptSignal, &sa, nullptr);
}

}  // namespace

void set_interrupt_vector(uint8_t vector, InterruptHandler handler) {
    g_vectors[vector].store(handler == g_bios[vector].load() ? nullptr : handler);
    if (vector == kCtrlBreakVector || vector == kCtrlCVector)
        set_program_takes_breaks(program_handles(kCtrlBreakVector) || program_handles(kCtrlCVector));
}

InterruptHandler interrupt_vector(uint8_t vector) {
    const InterruptHandler h = g_vectors[vector].load();
    return h ? h : g_bios[vector].load();
}

bool program_handles(uint8_t vector) { return g_vectors[vector].load(std::memory_order_relaxed) != nullptr; }

void set_bios_handler(uint8_t vector, InterruptHandler handler) { g_bios[vector].store(handler); }

void raise_irq(int line, uint32_t times, uint32_t most) {
    {
        Bookkeeping b;
        std::lock_guard<SpinLock> hold(g_lock);
        // Held off by the program (its disable(), the line masked), a line
        // has the controller's one request; held off by the host's
        // scheduling (a handler still running when the next comes), each is
        // taken late.
        InterruptController &pic = line < 8 ? g_pic : g_pic2;
        pic.raise(line & 7);
        if (g_disabled_by_program || (pic.read_data() & (1u << (line & 7)))) most = 1;
        const uint32_t owed = g_owed[line] + times;
        g_owed[line] = owed < most ? owed : most;
    }
    notify();
}

bool irq_busy(int line) {
    Bookkeeping b;
    std::lock_guard<SpinLock> hold(g_lock);
    return line < 8 ? g_pic.busy(line) : g_pic2.busy(line - 8);
}

void drop_irq(int line) {
    Bookkeeping b;
    std::lock_guard<SpinLock> hold(g_lock);
    g_owed[line] = 0;
    (line < 8 ? g_pic : g_pic2).lower(line & 7);
}

void interrupt_controller_write(uint16_t port, uint8_t value) {
    {
        Bookkeeping b;
        std::lock_guard<SpinLock> hold(g_lock);
        InterruptController &pic = port >= 0xA0 ? g_pic2 : g_pic;
        if ((port & 1) == 0) pic.command(value);
        else pic.data(value);
    }
    // An end of interrupt or an unmasked line may let a waiting one in.
    g_attention.store(true, std::memory_order_release);
}

uint8_t interrupt_controller_read(uint16_t port) {
    Bookkeeping b;
    std::lock_guard<SpinLock> hold(g_lock);
    const InterruptController &pic = port >= 0xA0 ? g_pic2 : g_pic;
    return (port & 1) == 0 ? pic.read_command() : pic.read_data();
}

void set_interrupts_enabled(bool enabled) {
    {
        Bookkeeping b;
        std::lock_guard<SpinLock> hold(g_lock);
        g_enabled = enabled;
        g_disabled_by_program = !enabled;
    }
    if (enabled) g_attention.store(true, std::memory_order_release);
    // sti in the program's own code (outside the adapter): what waited
    // comes now, as it does after sti on the CPU.
    if (enabled && t_depth == 0 && is_interrupt_thread()) deliver();
}

bool interrupts_enabled() {
    Bookkeeping b;
    std::lock_guard<SpinLock> hold(g_lock);
    return g_enabled;
}

bool queue_interrupt_call(const InterruptCall &call) {
    {
        Bookkeeping b;
        std::lock_guard<SpinLock> hold(g_lock);
        if (g_calls_count == kCalls) return false;
        g_calls[(g_calls_head + g_calls_count) % kCalls] = call;
        g_calls_count++;
    }
    notify();
    return true;
}

void deliver_interrupts_to_this_thread() {
    static std::once_flag installed;
    std::call_once(installed, install_signal);
    g_thread.store(pthread_self());
    g_have_thread.store(true, std::memory_order_release);
    g_signal_sent.store(false);
}

bool on_interrupt_thread() { return is_interrupt_thread(); }

bool in_interrupt_handler() { return t_handlers > 0; }

bool in_adapter_call() { return t_depth > 0; }

std::atomic<int64_t (*)()> g_work_ns{nullptr};

void set_program_thread_work(int64_t (*work_ns)()) { g_work_ns.store(work_ns); }

int64_t interrupt_thread_cpu_ns() {
    if (int64_t (*work)() = g_work_ns.load()) return work();
    if (!g_have_thread.load(std::memory_order_acquire)) return -1;
    clockid_t id;
    timespec ts;
    if (pthread_getcpuclockid(g_thread.load(), &id) != 0 || clock_gettime(id, &ts) != 0) return -1;
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

AdapterCall::AdapterCall() { t_depth++; }

AdapterCall::~AdapterCall() {
    if (--t_depth == 0 && g_attention.load(std::memory_order_acquire) && is_interrupt_thread()) deliver();
}

bool interrupt_waiting_here() {
    return t_depth == 1 && g_attention.load(std::memory_order_acquire) && is_interrupt_thread();
}

void deliver_waiting_interrupts() {
    const int depth = t_depth;
    t_depth = 0;
    deliver();
    t_depth = depth;
}

void call_as_software_interrupt(InterruptHandler handler) {
    Choice c;
    c.handler = handler;
    bool was;
    {
        Bookkeeping b;
        std::lock_guard<SpinLock> hold(g_lock);
        was = g_enabled;
    }
    take(c, was);
    // Interrupts that came meanwhile, now that the flag is set again.
    if (was && t_depth == 0 && is_interrupt_thread()) deliver();
}

void chain_interrupt(InterruptHandler next) {
    next();
    if (t_chain_end) longjmp(*t_chain_end, 1);
}

}  // namespace vga
