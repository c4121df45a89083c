// The A000 segment. Its address is fixed before main runs (the library maps
// it when it is loaded), so the libraries can take it at static
// initialisation without starting the rest of the adapter.
//
// The 64 KiB live in a memory file, so that the same pages can also be
// mapped at the addresses DOS programs write as numbers: 0xA0000 (the flat
// address under a 32-bit DOS extender) and 0xA0000000 (A000:0000 as a far
// pointer held in one 32-bit number). Where no memory file can be had the
// segment is a plain static block, and those two places stay unmapped.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <vga/adapter.h>

#include "device/conventional_memory.h"
#include "device/page_low_memory.h"
#include "device/video_memory.h"
#include "os/signals_held_back.h"

namespace {

constexpr size_t kSegmentSize = 65536;
constexpr uintptr_t kFlatAddress = 0xA0000;
constexpr uintptr_t kFarPointerAddress = 0xA0000000;

alignas(4096) uint8_t g_static_segment[kSegmentSize];
int g_segment_fd = -1;

// A memory file counts against the file size limit (ulimit -f): one too
// small for it means the plain block, never SIGXFSZ.
bool sized(int fd) {
    vga::SignalsHeldBack quiet;
    if (ftruncate(fd, kSegmentSize) == 0) return true;
    quiet.drop_raised();
    return false;
}

uint8_t *make_segment() {
#ifdef __EMSCRIPTEN__
    // In a page, at 0xA0000 of the PC's memory (page_low_memory.h), where
    // programs store by number.
    if (vga::page_keeps_low_memory()) return vga::page_memory_at(kFlatAddress);
#endif
    const int fd = memfd_create("vga-a000", MFD_CLOEXEC);
    if (fd < 0) return g_static_segment;
    if (sized(fd)) {
        void *p = mmap(nullptr, kSegmentSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) {
            g_segment_fd = fd;
            return static_cast<uint8_t *>(p);
        }
    }
    close(fd);
    return g_static_segment;
}

uint8_t *segment() {
    static uint8_t *const s = make_segment();
    return s;
}

// Mapped at load, before any program code runs.
__attribute__((constructor)) void map_segment_at_load() { segment(); }

long mmap_min_addr() {
    long v = -1;
    if (FILE *f = std::fopen("/proc/sys/vm/mmap_min_addr", "r")) {
        if (std::fscanf(f, "%ld", &v) != 1) v = -1;
        std::fclose(f);
    }
    return v;
}

// Maps the segment again at `at`; "" or why the host would not.
std::string map_alias(uintptr_t at) {
    if (g_segment_fd < 0) return "the adapter could not make its video memory shareable (memfd_create)";
    void *want = reinterpret_cast<void *>(at);
    void *p = mmap(want, kSegmentSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED_NOREPLACE, g_segment_fd, 0);
    if (p == want) return "";
    const int err = errno;
    if (p != MAP_FAILED) {   // a kernel before 4.17 takes the address as a hint only
        munmap(p, kSegmentSize);
        return "the address is already in use in this process";
    }
    if (err == EEXIST) return "the address is already in use in this process";
    const long min = mmap_min_addr();
    if ((err == EPERM || err == EACCES) && min >= 0 && at < (uintptr_t)min)
        return "the host keeps addresses below vm.mmap_min_addr (" + std::to_string(min) + ") unmapped";
    return std::strerror(err);
}

int g_mapped = 0;

void map_dos_addresses() {
#ifdef __EMSCRIPTEN__
    // Nothing maps in a page: the segment is at 0xA0000 already, and
    // A000:0000 as a far pointer names it there (page_low_memory.h).
    if (vga::page_keeps_low_memory()) g_mapped = 3;
    return;
#endif
    const struct {
        uintptr_t at;
        int bit;
        const char *what;
    } places[] = {
        {kFlatAddress, 1, "0xA0000 (a 32-bit DOS extender's flat address)"},
        {kFarPointerAddress, 2, "0xA0000000 (A000:0000 written as one 32-bit number)"},
    };
    segment();
    for (const auto &place : places) {
        const std::string why = map_alias(place.at);
        if (why.empty()) {
            g_mapped |= place.bit;
            continue;
        }
        std::fprintf(stderr,
                     "vga: video memory cannot also be mapped at %s: %s. A program that writes there by "
                     "number will fault; vga_memory(), _farpokeb and the BIOS services still reach it\n",
                     place.what, why.c_str());
    }
    std::fflush(stderr);
}

}  // namespace

extern "C" uint8_t *vga_memory(void) { return segment(); }

int vga::map_video_aliases() {
    static std::once_flag once;
    std::call_once(once, map_dos_addresses);
    return g_mapped;
}

extern "C" uint8_t *vga_dos_address(uintptr_t address) {
#ifdef __EMSCRIPTEN__
    if (vga::page_keeps_low_memory()) address = vga::page_far_linear(address);
#endif
    if (address >= kFlatAddress && address < kFlatAddress + kSegmentSize) return segment() + (address - kFlatAddress);
    if (address >= kFarPointerAddress && address < kFarPointerAddress + kSegmentSize)
        return segment() + (address - kFarPointerAddress);
    if (address < 0x100000) {
        // The vector table and the data area hold the time now.
        if (address < 0x500) vga::refresh_low_memory(address);
        return vga::conventional_memory() + address;
    }
    return reinterpret_cast<uint8_t *>(address);
}
