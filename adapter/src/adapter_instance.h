// The one machine behind the adapter's entry points, started on first use.
// Tests reach it here to read the clock, the DAC and the traffic log.
#ifndef VGA_ADAPTER_INSTANCE_H
#define VGA_ADAPTER_INSTANCE_H

#include "machine.h"

namespace vga {
Machine &machine();
}

#endif
