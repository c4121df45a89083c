// Where a page keeps the emulated PC's first megabyte. WebAssembly's memory
// is one flat array into which nothing can be mapped twice, so in a page
// the PC's memory is where a DOS extender's program found it: at its own
// linear addresses from 0, video memory at 0xA0000 inside it. The page's
// link (-sGLOBAL_BASE, web.cmake and vga-cc --web) starts the program's own
// memory at kPageProgramBase, leaving the first megabyte (and the room of
// the segments below 0x50 written as far pointers, below) to the PC.
//
// A far pointer in a page holds segment << 16 | offset as natively, where
// that is the program's memory; the PC's own segments (the vector table
// and the BIOS data area below 0x50, video memory and the ROM from 0xA000)
// have their real-mode linear address instead, which is memory a page has:
// page_far_linear says which.
#ifndef VGA_DEVICE_PAGE_LOW_MEMORY_H
#define VGA_DEVICE_PAGE_LOW_MEMORY_H

#include <cstdint>

namespace vga {

constexpr uintptr_t kPageProgramBase = 0x500000;

// The page's link left the first kPageProgramBase bytes to the PC (a page
// linked otherwise keeps the adapter's own blocks, which programs reach
// through the adapter only).
bool page_keeps_low_memory();

// The byte at linear address `linear` of the page's memory.
uint8_t *page_memory_at(uintptr_t linear);

// The PC's linear address that `address` (a far pointer's value, or a
// segment << 16 plus an offset) names in a page, or `address` itself where
// it is the program's own memory.
uintptr_t page_far_linear(uintptr_t address);

}  // namespace vga

#endif
