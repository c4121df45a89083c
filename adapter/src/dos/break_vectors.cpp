#include "dos/break_vectors.h"

#include "adapter_instance.h"
#include "dos/interrupt_delivery.h"

namespace vga {

namespace {

void run_vector(void *vector, const uint16_t *) { interrupt_vector((uint8_t)(uintptr_t)vector)(); }

void raise(uint8_t vector) {
    InterruptCall call{};
    call.run = run_vector;
    call.context = (void *)(uintptr_t)vector;
    queue_interrupt_call(call);
}

// DOS's Ctrl+Break hook: the break is DOS's to act on, at int 23h.
void dos_ctrl_break() { raise(kCtrlCVector); }

// DOS's Ctrl+C handler: the program ends, as by the break itself.
void dos_ctrl_c() { Entered().machine().end_by_break(); }

}  // namespace

void raise_break_interrupts() { raise(kCtrlBreakVector); }

void install_break_handlers() {
    set_bios_handler(kCtrlBreakVector, dos_ctrl_break);
    set_bios_handler(kCtrlCVector, dos_ctrl_c);
}

}  // namespace vga
