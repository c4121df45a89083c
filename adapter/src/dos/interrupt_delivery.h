// Interrupts as the program's handlers take them: the vector table of the
// program's handlers, the interrupt controller's lines, the CPU's interrupt
// flag, and the delivery to the program's thread.
//
// A handler runs on the thread that installed it (the program's), in the
// middle of whatever that thread is doing, a busy loop included, as on the
// PC: a line raised from another thread sends that thread kInterruptSignal
// (signals/break_signals.h), and its signal handler calls the program's
// handler. Never inside one of the adapter's calls, though: an interrupt
// that comes while the thread is in one waits for the call's end (every
// AdapterCall's end is a safe point), or for the next step of a wait the
// call makes (the retrace, a key, a delay: interrupt_waiting_here), so
// interrupts keep coming while a program waits in the adapter.
//
// As the CPU does, the delivery clears the interrupt flag for the handler
// (enable() inside it lets others in) and sets it again when the handler
// returns; the controller keeps the line in service until the handler's
// end-of-interrupt command (port 0x20), and the lines below it wait
// meanwhile. The BIOS's own handlers end their interrupts.
//
// A handler runs in a signal handler's context: one that calls the C
// library where the interrupted code was in it (malloc, stdio) may deadlock
// or corrupt it, as the same call from a DOS handler could re-enter DOS. The
// adapter's calls are safe there.
#ifndef VGA_DOS_INTERRUPT_DELIVERY_H
#define VGA_DOS_INTERRUPT_DELIVERY_H

#include <cstdint>

namespace vga {

using InterruptHandler = void (*)(void);

// The BIOS's Ctrl+Break hook and DOS's Ctrl+C handler.
constexpr uint8_t kCtrlBreakVector = 0x1B, kCtrlCVector = 0x23;

// The program's vector table. A null handler puts the BIOS's back.
void set_interrupt_vector(uint8_t vector, InterruptHandler handler);
// The handler at `vector`: the program's, or the BIOS's (one that returns
// at once for a vector the BIOS leaves empty), so a program may chain to it.
InterruptHandler interrupt_vector(uint8_t vector);
// Whether the handler at `vector` is the program's.
bool program_handles(uint8_t vector);
// The BIOS's handler at `vector` (the adapter's own, at start).
void set_bios_handler(uint8_t vector, InterruptHandler handler);

// An interrupt request on `line` (IRQ 0-15), `times` over: each is taken in
// turn, at most `most` waiting at once (the rest are lost, as a request
// the CPU had no time for is).
void raise_irq(int line, uint32_t times = 1, uint32_t most = 1);
// `line` is requested or in service (its handler has not ended it).
bool irq_busy(int line);
// Requests of `line` not yet taken are dropped (the device's reason for
// them has gone).
void drop_irq(int line);
// The interrupt controller's ports (device/interrupt_controller.h).
void interrupt_controller_write(uint16_t port, uint8_t value);
uint8_t interrupt_controller_read(uint16_t port);

// The CPU's interrupt flag: cli / sti, disable() / enable().
void set_interrupts_enabled(bool enabled);
bool interrupts_enabled();

// A call the adapter makes to the program as an interrupt (a driver's event
// handler): `run(context, words)` on the program's thread at its next safe
// point, once no hardware interrupt is in service. False when the queue
// is full (the call is lost). Callable from any thread.
struct InterruptCall {
    void (*run)(void *context, const uint16_t *words);
    void *context;
    uint16_t words[8];
};
bool queue_interrupt_call(const InterruptCall &call);

// The processor time the interrupt thread has used, in ns (-1 when there
// is no such thread or the host does not say).
int64_t interrupt_thread_cpu_ns();
// A host whose threads have no processor clock (a page) gives its own
// measure of the program thread's work, in ns, rising.
void set_program_thread_work(int64_t (*work_ns)());

// Whether the calling thread is running an interrupt's handler.
bool in_interrupt_handler();
// Whether the calling thread is inside one of the adapter's calls.
bool in_adapter_call();

// INT: `handler` called now, on this thread, with the interrupt flag clear
// until it returns (then as it was), _chain_intr ending it.
void call_as_software_interrupt(InterruptHandler handler);

// Interrupts go to the calling thread from now on (it installs handlers).
void deliver_interrupts_to_this_thread();
bool on_interrupt_thread();

// Held for the whole of each of the adapter's calls: interrupts wait for
// its end, which delivers those that came meanwhile.
class AdapterCall {
public:
    AdapterCall();
    ~AdapterCall();
    AdapterCall(const AdapterCall &) = delete;
    AdapterCall &operator=(const AdapterCall &) = delete;
};

// Inside a wait of one of the adapter's calls (not nested in another):
// an interrupt can be taken now.
bool interrupt_waiting_here();
// Takes them, as at a safe point; the caller has let go of the entry lock.
void deliver_waiting_interrupts();

// Watcom's _chain_intr: the handler at hand ends by passing on to `next`,
// whose return ends the interrupt. Outside a handler it only calls `next`.
void chain_interrupt(InterruptHandler next);

}  // namespace vga

#endif
