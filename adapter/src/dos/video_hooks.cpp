#include "dos/video_hooks.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <vga/adapter.h>

#include "adapter_instance.h"

namespace vga {

namespace {

constexpr uintptr_t kWindowSize = 65536;
constexpr uint32_t kA000 = 0xA0000;

std::atomic<bool> g_planar{false};
uintptr_t g_segment = 0;

__attribute__((constructor)) void find_segment() { g_segment = (uintptr_t)vga_memory(); }

// A store through a hook lands after it: what it is, until the next one.
struct PendingStore {
    uintptr_t host = 0;
    uint32_t linear = 0;
    uint32_t size = 0;
};
__attribute__((tls_model("initial-exec"))) thread_local PendingStore t_pending;

// The A000 linear address of a host address in one of the places the
// segment is seen at; false for any other memory.
inline bool window_linear(uintptr_t host, size_t size, uint32_t &linear) {
    for (const uintptr_t base : {g_segment, (uintptr_t)0xA0000, (uintptr_t)0xA0000000}) {
        if (host - base < kWindowSize) {
            if (host - base + size > kWindowSize) size = kWindowSize - (host - base);
            linear = (uint32_t)(kA000 + (host - base));
            return true;
        }
    }
    return false;
}

void land(PendingStore s) {
    Entered entered;
    Machine &m = entered.machine();
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(s.host);
    for (uint32_t i = 0; i < s.size; i++) m.video_write(s.linear + i, bytes[i]);
}

inline void access(uintptr_t host, size_t size, bool store) {
    if (__builtin_expect(t_pending.size != 0, 0)) land_window_store();
    if (__builtin_expect(!g_planar.load(std::memory_order_relaxed), 1)) return;
    uint32_t linear;
    if (!window_linear(host, size, linear)) return;
    const uint32_t n = (uint32_t)std::min<size_t>(size, kA000 + kWindowSize - linear);
    if (store) {
        t_pending = PendingStore{host, linear, n};
        return;
    }
    Entered entered;
    Machine &m = entered.machine();
    uint8_t *bytes = reinterpret_cast<uint8_t *>(host);
    for (uint32_t i = 0; i < n; i++) bytes[i] = m.video_read(linear + i);
}

}  // namespace

void set_window_planar(bool planar) { g_planar.store(planar, std::memory_order_relaxed); }

void land_window_store() {
    if (t_pending.size == 0) return;
    const PendingStore s = t_pending;
    t_pending.size = 0;   // before the entry point, which lands stores too
    land(s);
}

}  // namespace vga

// AddressSanitizer's runtime has these names: a sanitizer build of the
// adapter leaves them to it (GCC cannot combine the two instrumentations).
#if !defined(__SANITIZE_ADDRESS__)
extern "C" {

#define VGA_HOOKS(n)                                                                                     \
    void __asan_load##n##_noabort(uintptr_t a) { vga::access(a, n, false); }                          \
    void __asan_store##n##_noabort(uintptr_t a) { vga::access(a, n, true); }
VGA_HOOKS(1)
VGA_HOOKS(2)
VGA_HOOKS(4)
VGA_HOOKS(8)
VGA_HOOKS(16)
#undef VGA_HOOKS
void __asan_loadN_noabort(uintptr_t a, size_t n) { vga::access(a, n, false); }
void __asan_storeN_noabort(uintptr_t a, size_t n) { vga::access(a, n, true); }
// Instrumented code calls this before a function that does not return.
void __asan_handle_no_return(void) { vga::land_window_store(); }

}  // extern "C"
#endif
