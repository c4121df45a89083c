// The one machine behind the adapter's entry points, started on first use.
// Tests reach it here to read the clock, the DAC and the traffic log.
#ifndef VGA_ADAPTER_INSTANCE_H
#define VGA_ADAPTER_INSTANCE_H

#include <mutex>

#include "dos/interrupt_delivery.h"
#include "core/machine.h"

namespace vga {

// The machine, started if it has not been. The caller holds the entry lock
// (or is a test with one thread).
Machine &machine();
// Whether the machine has started (and not ended), without starting it.
bool machine_running();

// An entry point's hold on the machine: the entry lock, from the start of
// the call to its end, so that the program's threads use the machine one at
// a time. On its way out, a key that came into the buffer meanwhile ends
// any hold of the key polls' quick answer, and the interrupts that came
// meanwhile are taken (the call's end is a safe point: the lock is let go
// before).
class Entered {
public:
    Entered();
    ~Entered();
    Entered(const Entered &) = delete;
    Entered &operator=(const Entered &) = delete;

    Machine &machine() { return vga::machine(); }

private:
    AdapterCall call_;   // first in, last out
    std::lock_guard<std::recursive_mutex> lock_;
};

}  // namespace vga

#endif
