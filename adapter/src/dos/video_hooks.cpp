#include "dos/video_hooks.h"

#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <vga/adapter.h>

#include "adapter_instance.h"
#include "dos/plane_cells.h"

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
std::atomic<bool> g_unchanged_loads_store{false};
uintptr_t g_segment = 0;

__attribute__((constructor)) void find_segment() { g_segment = (uintptr_t)vga_memory(); }

// The places the segment is seen at.
inline const uintptr_t *window_bases() {
    static uintptr_t bases[3];
    bases[0] = g_segment;
    bases[1] = 0xA0000;
    bases[2] = 0xA0000000;
    return bases;
}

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

// --- The shadow the inline checks read --------------------------------
//
// The compiled check of an access at address a reads the byte at
// kShadowOffset + a / 8: 0 lets the access go ahead without a call, any
// other value (here 0xFF) calls the report hook first. Every byte reads 0
// (a read-only mapping of zero pages over the whole user address space,
// taking no memory) but those of the window's places, which are poisoned
// while the window is not the planes.
constexpr uintptr_t kShadowOffset = 0x100000000000ull;   // vga-cc's -fasan-shadow-offset
constexpr uintptr_t kShadowSize = 1ull << 44;            // 128 TiB of addresses, 8 to a byte
constexpr uint8_t kPoisoned = 0xFF;
std::atomic<bool> g_shadow{false};

inline uint8_t *shadow_of(uintptr_t a) { return reinterpret_cast<uint8_t *>(kShadowOffset + (a >> 3)); }

void poison_window(bool poisoned) {
    if (!g_shadow.load(std::memory_order_acquire)) return;
    const uintptr_t *bases = window_bases();
    for (int i = 0; i < 3; i++) std::memset(shadow_of(bases[i]), poisoned ? kPoisoned : 0, kWindowSize / 8);
}

// --- A run of stores left to land natively -----------------------------
//
// A program that fills the window byte after byte under one map mask (a
// Mode X plane's pass, a row of pixels) would make a call of every store.
// Once two stores in a row follow each other, the next kRun bytes are
// opened instead: they are given the planes' bytes (all the mask's planes
// agree there, so a byte left alone goes back unchanged), their shadow is
// cleared so the stores go ahead as plain stores, and at the next call of
// a hook or the adapter the run goes into the planes the mask enables and
// is poisoned again. Only while a store is its byte put into the planes
// (plain_store_cells) and no load from the window was seen since the last
// adapter call: a load from the run would read the window, not the read
// map's plane, and leave the latches as they were.
constexpr uint32_t kRun = 1024;
struct OpenRun {
    uintptr_t host = 0;      // its first byte
    uint32_t offset = 0;     // in the planes
    uint32_t size = 0;       // 0: none
    uint8_t mask = 0;
    uint8_t *cells = nullptr;
};
std::mutex g_run_lock;
OpenRun g_run;
std::atomic<bool> g_run_open{false};
// The thread's reports since its last adapter call: where its last store
// ended, and whether it loaded from the window meanwhile; and whether it is
// in a hook now (the hook's own calls of the machine are none of the
// program's).
__attribute__((tls_model("initial-exec"))) thread_local uintptr_t t_last_store_end = 0;
__attribute__((tls_model("initial-exec"))) thread_local bool t_loaded_since_call = false;
__attribute__((tls_model("initial-exec"))) thread_local bool t_in_hook = false;

struct InHook {
    InHook() { t_in_hook = true; }
    ~InHook() { t_in_hook = false; }
};

void close_run_locked() {
    if (g_run.size == 0) return;
    planes_in(g_run.cells + 4 * (size_t)g_run.offset, g_run.mask, reinterpret_cast<const uint8_t *>(g_run.host),
              g_run.size);
    std::memset(shadow_of(g_run.host), kPoisoned, g_run.size / 8);
    g_run.size = 0;
    g_run_open.store(false, std::memory_order_relaxed);
}

inline void close_run() {
    if (__builtin_expect(!g_run_open.load(std::memory_order_relaxed), 1)) return;
    std::lock_guard<std::mutex> l(g_run_lock);
    close_run_locked();
}

// Opens the run from the granule of `host` on, if the planes the mask
// enables agree over it; true when opened.
bool open_run(uintptr_t host, uint32_t linear) {
    uint8_t *cells = g_plain_cells.load(std::memory_order_relaxed);
    const uint8_t mask = g_plain_mask.load(std::memory_order_relaxed);
    if (!cells || mask == 0 || !g_shadow.load(std::memory_order_relaxed)) return false;
    const uintptr_t start = host & ~(uintptr_t)7;
    const uint32_t offset = (linear - kA000) & ~7u;
    const uint32_t size = std::min<uint32_t>(kRun, (uint32_t)kWindowSize - offset);
    unsigned first = 0;
    while (!(mask & (1u << first))) first++;
    for (unsigned p = first + 1; p < 4; p++) {
        if (!(mask & (1u << p))) continue;
        const uint8_t *a = cells + 4 * (size_t)offset + first, *b = cells + 4 * (size_t)offset + p;
        for (uint32_t i = 0; i < size; i++)
            if (a[4 * i] != b[4 * i]) return false;
    }
    plane_out(cells + 4 * (size_t)offset, first, reinterpret_cast<uint8_t *>(start), size);
    std::memset(shadow_of(start), 0, size / 8);
    g_run = OpenRun{start, offset, size, mask, cells};
    g_run_open.store(true, std::memory_order_relaxed);
    return true;
}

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

// Bytes put into the planes as the CPU's stores would: straight into the
// cells while a store is only that, else through the machine.
void store_bytes(uint32_t linear, const uint8_t *bytes, uint32_t n) {
    if (uint8_t *cells = g_plain_cells.load(std::memory_order_relaxed)) {
        const uint8_t mask = g_plain_mask.load(std::memory_order_relaxed);
        for (uint32_t i = 0; i < n; i++) {
            uint8_t *cell = cells + 4 * ((linear + i - kA000) & 0xFFFF);
            const uint8_t v = bytes[i];
            if (mask & 1) cell[0] = v;
            if (mask & 2) cell[1] = v;
            if (mask & 4) cell[2] = v;
            if (mask & 8) cell[3] = v;
        }
        return;
    }
    Entered entered;
    Machine &m = entered.machine();
    for (uint32_t i = 0; i < n; i++) m.video_write(linear + i, bytes[i]);
}

void land(const PendingStore &s) {
    const uint8_t *bytes_in = reinterpret_cast<const uint8_t *>(s.host);
    if (s.loaded && !g_unchanged_loads_store.load(std::memory_order_relaxed) &&
        std::memcmp(bytes_in, s.given, s.size) == 0)
        return;
    store_bytes(s.linear, bytes_in, s.size);
}

void land_pending() {
    if (t_pending.size == 0) return;
    const PendingStore s = t_pending;
    t_pending.size = 0;   // before the entry point, which lands stores too
    land(s);
}

inline void access(uintptr_t host, size_t size, bool store) {
    const InHook in_hook;
    close_run();
    if (__builtin_expect(t_pending.size != 0, 0)) land_pending();
    if (__builtin_expect(!g_planar.load(std::memory_order_relaxed), 1)) return;
    uint32_t linear;
    if (!window_linear(host, size, linear)) return;
    const uint32_t n = (uint32_t)std::min<size_t>(size, kA000 + kWindowSize - linear);
    if (store) {
        const bool follows = host == t_last_store_end;
        t_last_store_end = host + size;
        if (follows && !t_loaded_since_call && (host & 7) + size <= kRun) {
            std::lock_guard<std::mutex> l(g_run_lock);
            if (open_run(host, linear)) return;
        }
    } else {
        t_loaded_since_call = true;
    }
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

// A block copy or fill that reaches the window, carried out byte by byte
// as the CPU's string moves would: each byte read from the window loads the
// latches, each stored goes into the planes. (A sanitizer build has no
// wrapped block functions to call it.)
[[maybe_unused]] void block(uint8_t *dst, const uint8_t *src, int fill, size_t n, bool backwards) {
    const InHook in_hook;
    close_run();
    land_pending();
    Entered entered;
    Machine &m = entered.machine();
    for (size_t k = 0; k < n; k++) {
        const size_t i = backwards ? n - 1 - k : k;
        uint32_t linear;
        uint8_t v;
        if (!src) v = (uint8_t)fill;
        else if (window_linear((uintptr_t)(src + i), 1, linear)) v = m.video_read(linear);
        else v = src[i];
        dst[i] = v;
        if (window_linear((uintptr_t)(dst + i), 1, linear)) m.video_write(linear, v);
    }
}

inline bool reaches_window(const void *p, size_t n) {
    const uintptr_t a = (uintptr_t)p;
    for (const uintptr_t base : {g_segment, (uintptr_t)0xA0000, (uintptr_t)0xA0000000})
        if (a < base + kWindowSize && a + n > base) return true;
    return false;
}

}  // namespace

void set_window_planar(bool planar) {
    if (planar != g_planar.load(std::memory_order_relaxed)) {
        close_run();
        poison_window(planar);
    }
    g_planar.store(planar, std::memory_order_relaxed);
}

void set_window_plain_store(uint8_t *cells, uint8_t map_mask) {
    g_plain_mask.store(map_mask, std::memory_order_relaxed);
    g_plain_cells.store(cells, std::memory_order_relaxed);
}

void set_window_unchanged_loads_store(bool store) { g_unchanged_loads_store.store(store, std::memory_order_relaxed); }

void land_window_store() {
    close_run();
    land_pending();
    if (!t_in_hook) {
        t_loaded_since_call = false;
        t_last_store_end = 0;
    }
}

}  // namespace vga

extern "C" {

// Called before anything else of a program compiled with the hooks (the
// prelude's first constructor): the shadow its inline checks read.
int vga_planar_hooks_start(void) {
    static std::once_flag once;
    static int ok = 0;
    std::call_once(once, [] {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        void *p = mmap((void *)vga::kShadowOffset, vga::kShadowSize, PROT_READ,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
        if (p != (void *)vga::kShadowOffset) {
            std::fprintf(stderr, "vga: the memory-access hooks' shadow could not be mapped at %#lx (%s)\n",
                         (unsigned long)vga::kShadowOffset, std::strerror(errno));
            if (p != MAP_FAILED) munmap(p, vga::kShadowSize);
            return;
        }
        // The window's shadow, in whole pages, writable.
        const uintptr_t *bases = vga::window_bases();
        for (int i = 0; i < 3; i++) {
            const uintptr_t first = (uintptr_t)vga::shadow_of(bases[i]) & ~(uintptr_t)4095;
            const uintptr_t end = ((uintptr_t)vga::shadow_of(bases[i]) + vga::kWindowSize / 8 + 4095) & ~(uintptr_t)4095;
            if (mprotect((void *)first, end - first, PROT_READ | PROT_WRITE) != 0) {
                std::fprintf(stderr, "vga: the memory-access hooks' shadow of video memory could not be written (%s)\n",
                             std::strerror(errno));
                return;
            }
        }
        vga::g_shadow.store(true, std::memory_order_release);
        vga::poison_window(vga::g_planar.load(std::memory_order_relaxed));
        ok = 1;
#endif
    });
    return ok;
}

// AddressSanitizer's runtime has these names: a sanitizer build of the
// adapter leaves them to it (GCC cannot combine the two instrumentations).
#if !defined(__SANITIZE_ADDRESS__)

// The hooks of the checks made calls, and the reports of the inline ones.
#define VGA_HOOKS(n)                                                                                     \
    void __asan_load##n##_noabort(uintptr_t a) { vga::access(a, n, false); }                          \
    void __asan_store##n##_noabort(uintptr_t a) { vga::access(a, n, true); }                          \
    void __asan_report_load##n##_noabort(uintptr_t a) { vga::access(a, n, false); }                   \
    void __asan_report_store##n##_noabort(uintptr_t a) { vga::access(a, n, true); }
VGA_HOOKS(1)
VGA_HOOKS(2)
VGA_HOOKS(4)
VGA_HOOKS(8)
VGA_HOOKS(16)
#undef VGA_HOOKS
void __asan_loadN_noabort(uintptr_t a, size_t n) { vga::access(a, n, false); }
void __asan_storeN_noabort(uintptr_t a, size_t n) { vga::access(a, n, true); }
void __asan_report_load_n_noabort(uintptr_t a, size_t n) { vga::access(a, n, false); }
void __asan_report_store_n_noabort(uintptr_t a, size_t n) { vga::access(a, n, true); }
// C++ calls these around a file's dynamic initialisation of its globals,
// for AddressSanitizer's order checks: nothing to do here.
void __asan_before_dynamic_init(const char *) {}
void __asan_after_dynamic_init(void) {}
// Instrumented code calls this before a function that does not return.
void __asan_handle_no_return(void) { vga::land_window_store(); }

// The program's own memset, memcpy and memmove (vga-cc links it with
// --wrap for each): a block that reaches the window is carried out against
// the planes, any other is the C library's.
void *__wrap_memset(void *dst, int c, size_t n) {
    if (!vga::g_planar.load(std::memory_order_relaxed) || !vga::reaches_window(dst, n)) return memset(dst, c, n);
    vga::block(static_cast<uint8_t *>(dst), nullptr, c, n, false);
    return dst;
}
void *__wrap_memcpy(void *dst, const void *src, size_t n) {
    if (!vga::g_planar.load(std::memory_order_relaxed) || (!vga::reaches_window(dst, n) && !vga::reaches_window(src, n)))
        return memcpy(dst, src, n);
    vga::block(static_cast<uint8_t *>(dst), static_cast<const uint8_t *>(src), 0, n, false);
    return dst;
}
void *__wrap_memmove(void *dst, const void *src, size_t n) {
    if (!vga::g_planar.load(std::memory_order_relaxed) || (!vga::reaches_window(dst, n) && !vga::reaches_window(src, n)))
        return memmove(dst, src, n);
    vga::block(static_cast<uint8_t *>(dst), static_cast<const uint8_t *>(src), 0, n, dst > src);
    return dst;
}

#endif
}  // extern "C"
