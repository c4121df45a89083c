#include "device/text_window.h"

#include <sys/mman.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "device/conventional_memory.h"

namespace vga {

namespace {

struct View {
    uintptr_t at;       // host address
    uintptr_t linear;   // the PC's
    size_t size;
    const char *what;
    std::atomic<bool> mapped{false};
};

View g_views[] = {
    {0xB0000000, 0xB0000, 0x10000, "0xB0000000 (B000:0000 written as one 32-bit number)", {}},
    {0xB8000000, 0xB8000, 0x8000, "0xB8000000 (B800:0000 written as one 32-bit number)", {}},
    // A CGA screen's odd lines, B800:2000, as programs of the CGA's modes
    // name them: a pointer of their own at BA00:0000.
    {0xBA000000, 0xBA000, 0x6000, "0xBA000000 (BA00:0000 written as one 32-bit number)", {}},
    {0xB0000, 0xB0000, 0x10000, "0xB0000 (its flat address)", {}},
};

std::atomic<bool> g_stored{false};
std::atomic<bool> g_watching{false};

void protect(int protection) {
    for (View &v : g_views)
        if (v.mapped.load(std::memory_order_relaxed)) mprotect(reinterpret_cast<void *>(v.at), v.size, protection);
}

bool map_far(View &v, int fd) {
    void *want = reinterpret_cast<void *>(v.at);
    void *p = mmap(want, v.size, PROT_READ, MAP_SHARED | MAP_FIXED_NOREPLACE, fd, (off_t)v.linear);
    if (p == want) return true;
    const int err = errno;
    if (p != MAP_FAILED) munmap(p, v.size);   // a kernel before 4.17 takes the address as a hint only
    std::fprintf(stderr,
                 "vga: text memory cannot also be mapped at %s: %s; a program's stores there are carried out "
                 "one at a time\n",
                 v.what, p != MAP_FAILED || err == EEXIST ? "the address is already in use in this process" : std::strerror(err));
    return false;
}

void map_views() {
    map_rom_views();   // the flat view, which the watch narrows to reads
    const int fd = conventional_memory_fd();
    if (fd >= 0) {
        for (View &v : g_views) {
            if (v.at == v.linear) {
                // The flat view is the PC's memory mapped whole; it is
                // watched where it is (if the host gave it).
                if (mprotect(reinterpret_cast<void *>(v.at), v.size, PROT_READ) == 0) v.mapped = true;
                continue;
            }
            v.mapped = map_far(v, fd);
        }
        std::fflush(stderr);
    }
    g_watching = true;
}

}  // namespace

void map_text_views() {
    static std::once_flag once;
    std::call_once(once, map_views);
}

void watch_text_stores() {
    g_stored = false;
    if (g_watching.exchange(true)) return;
    protect(PROT_READ);
}

bool text_stored() { return g_stored.load(std::memory_order_relaxed); }

void note_text_store() { g_stored.store(true, std::memory_order_relaxed); }

bool take_text_store_fault(uintptr_t host) {
    for (const View &v : g_views) {
        if (!v.mapped.load(std::memory_order_relaxed) || host - v.at >= v.size) continue;
        if (!g_watching.exchange(false)) return true;   // another thread opened them meanwhile
        protect(PROT_READ | PROT_WRITE);
        note_text_store();
        return true;
    }
    return false;
}

}  // namespace vga
