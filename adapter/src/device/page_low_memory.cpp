#include "device/page_low_memory.h"

#ifdef __EMSCRIPTEN__

// Where the linker put the program's first static byte (-sGLOBAL_BASE).
extern "C" char __global_base;

namespace vga {

namespace {

// Address 0 is the vector table here, not a null pointer: the base is read
// from memory, so the compiler cannot reason about the pointers made from it.
volatile uintptr_t g_base = 0;

}  // namespace

bool page_keeps_low_memory() { return reinterpret_cast<uintptr_t>(&__global_base) >= kPageProgramBase; }

uint8_t *page_memory_at(uintptr_t linear) { return reinterpret_cast<uint8_t *>(g_base + linear); }

uintptr_t page_far_linear(uintptr_t address) {
    if (address < 0x110000 || (address >= kPageProgramBase && address < 0xA0000000)) return address;
    return ((address >> 16) << 4) + (address & 0xFFFF);
}

}  // namespace vga

#endif
