#include "dos/video_hooks.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <vga/adapter.h>

#include "adapter_instance.h"

namespace vga {

namespace {

constexpr uintptr_t kWindowSize = 65536;
constexpr uint32_t kA000 = 0xA0000;

std::atomic<bool> g_planar{false};
// Set and cleared under the entry lock with the registers they follow; a
// store in another thread meanwhile races the change as it would on the
// PC's bus.
std::atomic<uint8_t *> g_plain_cells{nullptr};
std::atomic<uint8_t> g_plain_mask{0};
uintptr_t g_segment = 0;

__attribute__((constructor)) void find_segment() { g_segment = (uintptr_t)vga_memory(); }

// A store through a hook lands after it: what it is, until the next one.
// A load may be the read of a read-modify-write (`*p |= mask`, the way
// programs load the latches before a masked write), which gcc hooks once,
// as a load: what it read is kept, and a window that holds something else
// at the next hook was stored into.
struct PendingStore {
    uintptr_t host = 0;
    uint32_t linear = 0;
    uint32_t size = 0;
    bool loaded = false;     // a load's: a store only if the bytes changed
    uint8_t given[16] = {};  // what the load was given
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

void land(const PendingStore &s) {
    const uint8_t *bytes_in = reinterpret_cast<const uint8_t *>(s.host);
    if (s.loaded && std::memcmp(bytes_in, s.given, s.size) == 0) return;
    if (uint8_t *cells = g_plain_cells.load(std::memory_order_relaxed)) {
        const uint8_t mask = g_plain_mask.load(std::memory_order_relaxed);
        for (uint32_t i = 0; i < s.size; i++) {
            uint8_t *cell = cells + 4 * ((s.linear + i - kA000) & 0xFFFF);
            const uint8_t v = bytes_in[i];
            if (mask & 1) cell[0] = v;
            if (mask & 2) cell[1] = v;
            if (mask & 4) cell[2] = v;
            if (mask & 8) cell[3] = v;
        }
        return;
    }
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
    PendingStore next{host, linear, n, !store, {}};
    if (!store) {
        Entered entered;
        Machine &m = entered.machine();
        uint8_t *bytes = reinterpret_cast<uint8_t *>(host);
        for (uint32_t i = 0; i < n; i++) bytes[i] = m.video_read(linear + i);
        if (n > sizeof next.given) return;
        std::memcpy(next.given, bytes, n);
    }
    t_pending = next;
}

}  // namespace

void set_window_planar(bool planar) { g_planar.store(planar, std::memory_order_relaxed); }

void set_window_plain_store(uint8_t *cells, uint8_t map_mask) {
    g_plain_mask.store(map_mask, std::memory_order_relaxed);
    g_plain_cells.store(cells, std::memory_order_relaxed);
}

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
