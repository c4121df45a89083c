// The emulated PC's first megabyte, by linear address (segment * 16 +
// offset), less video memory at 0xA0000, which is the adapter's segment
// (vga_memory()). What programs read there by address:
//   - 0x000..0x3FF the interrupt vector table (bios_data_area.h),
//   - 0x400..0x4FF the BIOS data area,
//   - 0xF0000..0xFFFFF the ROM: the 8x8 font at F000:FA6E, the BIOS date
//     and the model byte.
// The rest is plain memory that no one else uses.
//
// The block lives in a memory file, so that it can also be mapped where
// programs reach it by number: at its own flat addresses (0x1000..0x9FFFF
// and 0xB0000..0xEFFFF read and write, the ROM at 0xF0000 read-only) and
// the ROM at 0xF0000000 (F000:0000 as one 32-bit far pointer). Page 0,
// where the vector table and the data area are, cannot be mapped by a host
// process: accesses there, and to what else was not mapped, are carried
// out by the fault route (dos/low_memory_faults.h).
#ifndef VGA_DEVICE_CONVENTIONAL_MEMORY_H
#define VGA_DEVICE_CONVENTIONAL_MEMORY_H

#include <cstddef>
#include <cstdint>

namespace vga {

constexpr size_t kConventionalSize = 0x100000;

// The block, laid out as the PC has it at power-on (the data area says text
// mode 3 and an empty keyboard buffer). Valid before main.
uint8_t *conventional_memory();

// Called before the vector table or the data area is read or written through
// a path that is not the machine's own (a peek, a far pointer, a fault): the
// machine brings the tick count up to the time now. Null: nothing to bring.
void set_low_memory_refresh(void (*refresh)(uintptr_t linear));
void refresh_low_memory(uintptr_t linear);

// The memory file behind the block (-1: a plain block, no views).
int conventional_memory_fd();

// Maps the flat views and the ROM's (once); says on stderr where the host
// refuses the ROM's. Returns the ROM's places mapped: bit 0 0xF0000000,
// bit 1 0xF0000.
int map_rom_views();

}  // namespace vga

#endif
