#include "os/fault_filter.h"

#include <atomic>

namespace vga {

namespace {
std::atomic<FaultFilter> g_filter{nullptr};
}

void set_fault_filter(FaultFilter filter) noexcept { g_filter.store(filter); }

bool filter_fault(int sig, siginfo_t *info, void *context) noexcept {
    if (sig != SIGSEGV || !info || !context) return false;
    const FaultFilter f = g_filter.load();
    return f && f(info, context);
}

}  // namespace vga
