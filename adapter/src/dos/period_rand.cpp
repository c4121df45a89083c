// The random numbers of the DOS compilers' C libraries (vga_dos stdlib.h):
// one seed, as the program had one C library, and each compiler's step.
#include <cstdint>
#include <cstring>

#include <vga/adapter.h>

namespace {

uint32_t g_seed = 1;

// Bits 16..30 of the new seed: 0..32767.
int step(uint32_t multiplier, uint32_t increment) {
    g_seed = g_seed * multiplier + increment;
    return (int)((g_seed >> 16) & 0x7FFF);
}

}  // namespace

extern "C" {

int vga_dos_rand_borland(void) { return step(22695477u, 1u); }
int vga_dos_rand_watcom(void) { return step(1103515245u, 12345u); }

void vga_dos_srand(int no_seed, unsigned seed) {
    if (!no_seed) g_seed = seed;
}

// Turbo C seeds from the time in seconds; here the seconds of the day by
// the BIOS's real-time clock (int 0x1A AH=02), which follows the emulated
// time of day: on the virtual clock the same at every run.
void vga_dos_randomize(void) {
    VgaIntRegs r;
    std::memset(&r, 0, sizeof r);
    r.eax = 0x0200;
    vga_int(0x1A, &r);
    auto number = [](uint32_t bcd) { return (bcd >> 4 & 0xF) * 10 + (bcd & 0xF); };
    g_seed = number(r.ecx >> 8 & 0xFF) * 3600 + number(r.ecx & 0xFF) * 60 + number(r.edx >> 8 & 0xFF);
}

}  // extern "C"
