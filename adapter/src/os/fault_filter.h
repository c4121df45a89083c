// A look at a memory fault before it is taken for a crash: the DOS route
// carries out accesses to memory the host cannot map (page 0) and returns
// to the program (dos/low_memory_faults.h); every other fault is a crash.
// Whichever SIGSEGV handler runs (the DOS route's, installed before main,
// or the adapter's crash handler, installed when it starts) asks here
// first.
#ifndef VGA_OS_FAULT_FILTER_H
#define VGA_OS_FAULT_FILTER_H

#include <csignal>

namespace vga {

// True when the fault was carried out and the program may go on from the
// context as the filter left it.
using FaultFilter = bool (*)(siginfo_t *info, void *context);

void set_fault_filter(FaultFilter filter) noexcept;
bool filter_fault(int sig, siginfo_t *info, void *context) noexcept;

}  // namespace vga

#endif
