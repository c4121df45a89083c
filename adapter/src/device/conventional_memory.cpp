#include "device/conventional_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "device/bios_data_area.h"
#include "device/page_low_memory.h"
#include "os/signals_held_back.h"

namespace vga {

namespace {

constexpr uintptr_t kRomLinear = 0xF0000;
constexpr size_t kRomSize = 0x10000;
constexpr uintptr_t kRomFarAddress = 0xF0000000;

alignas(4096) uint8_t g_static_block[kConventionalSize];
int g_fd = -1;
std::atomic<void (*)(uintptr_t)> g_refresh{nullptr};

// A memory file counts against the file size limit (ulimit -f): one too
// small for it means the plain block, never SIGXFSZ.
bool sized(int fd) {
    SignalsHeldBack quiet;
    if (ftruncate(fd, kConventionalSize) == 0) return true;
    quiet.drop_raised();
    return false;
}

uint8_t *make_block() {
    uint8_t *block = g_static_block;
#ifdef __EMSCRIPTEN__
    // A page's first megabyte is the PC's already (page_low_memory.h).
    if (page_keeps_low_memory()) {
        block = page_memory_at(0);
        lay_out_low_memory(block);
        return block;
    }
#endif
    const int fd = memfd_create("vga-conventional", MFD_CLOEXEC);
    if (fd >= 0 && sized(fd)) {
        void *p = mmap(nullptr, kConventionalSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) {
            g_fd = fd;
            block = static_cast<uint8_t *>(p);
        }
    }
    if (fd >= 0 && g_fd < 0) close(fd);
    lay_out_low_memory(block);
    return block;
}

// Maps `size` bytes of the block from `linear` on at host address `at`;
// "" or why the host would not.
std::string map_view(uintptr_t at, uintptr_t linear, size_t size, int protection) {
    if (g_fd < 0) return "the adapter could not make its memory shareable (memfd_create)";
    void *want = reinterpret_cast<void *>(at);
    void *p = mmap(want, size, protection, MAP_SHARED | MAP_FIXED_NOREPLACE, g_fd, (off_t)linear);
    if (p == want) return "";
    const int err = errno;
    if (p != MAP_FAILED) {   // a kernel before 4.17 takes the address as a hint only
        munmap(p, size);
        return "the address is already in use in this process";
    }
    return err == EEXIST ? "the address is already in use in this process" : std::strerror(err);
}

// The PC's memory at its own flat addresses, so that a DOS extender's
// program reaches it with any instruction (a memset running on past video
// memory, say): 0x1000..0x9FFFF and 0xB0000..0xEFFFF read and write. Page 0
// cannot be mapped, nor, on some hosts, the first 64 KiB
// (vm.mmap_min_addr): the fault route carries out what is not mapped.
void map_flat_views() {
    const uintptr_t starts[] = {0x1000, 0x10000};
    for (const uintptr_t start : starts)
        if (map_view(start, start, 0xA0000 - start, PROT_READ | PROT_WRITE).empty()) break;
    map_view(0xB0000, 0xB0000, 0x40000, PROT_READ | PROT_WRITE);
}

int g_rom_mapped = 0;

void map_rom() {
#ifdef __EMSCRIPTEN__
    // Nothing maps in a page: the ROM is at 0xF0000 where the page keeps
    // the PC's memory, and F000:xxxx as a far pointer names it there.
    conventional_memory();
    if (page_keeps_low_memory()) g_rom_mapped = 3;
    return;
#endif
    const struct {
        uintptr_t at;
        int bit;
        const char *what;
    } places[] = {
        {kRomFarAddress, 1, "0xF0000000 (F000:0000 written as one 32-bit number)"},
        {kRomLinear, 2, "0xF0000 (its flat address)"},
    };
    conventional_memory();
    map_flat_views();
    for (const auto &place : places) {
        const std::string why = map_view(place.at, kRomLinear, kRomSize, PROT_READ);
        if (why.empty()) {
            g_rom_mapped |= place.bit;
            continue;
        }
        std::fprintf(stderr, "vga: the ROM (its 8x8 font) cannot also be mapped at %s: %s\n", place.what,
                     why.c_str());
    }
    std::fflush(stderr);
}

}  // namespace

uint8_t *conventional_memory() {
    static uint8_t *const block = make_block();
    return block;
}

int conventional_memory_fd() {
    conventional_memory();
    return g_fd;
}

void set_low_memory_refresh(void (*refresh)(uintptr_t)) { g_refresh.store(refresh); }

void refresh_low_memory(uintptr_t linear) {
    if (void (*f)(uintptr_t) = g_refresh.load()) f(linear);
}

int map_rom_views() {
    static std::once_flag once;
    std::call_once(once, map_rom);
    return g_rom_mapped;
}

}  // namespace vga
