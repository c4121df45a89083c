// The DOS-style entry points that the compatibility headers stand on.
#include <vga/adapter.h>

#include "adapter_instance.h"
#include "device/conventional_memory.h"
#include "device/text_window.h"
#include "device/cpu_regs.h"
#include "device/video_memory.h"
#include "dos/console_stream.h"
#include "dos/interrupt_delivery.h"
#include "dos/low_memory_faults.h"
#include "dos/software_interrupts.h"

namespace {

// The PC's low memory read by address: the machine brings the tick count
// there to the time now.
void low_memory_read(uintptr_t linear) { vga::Entered().machine().low_memory_read(linear); }

}  // namespace

extern "C" {

int vga_getch(void) { return vga::Entered().machine().getch(); }

// A vector the program has hooked is its handler's, called outside every
// adapter call as the others are.
int vga_int(uint8_t number, VgaIntRegs *regs) {
    if (vga::program_handles(number)) {
        vga::program_software_interrupt(number, *regs);
        return 1;
    }
    vga::CpuRegs r = vga::CpuRegs::from(*regs);
    const bool served = vga::Entered().machine().interrupt(number, r);
    r.to(*regs);
    return served ? 1 : 0;
}

void vga_delay(uint32_t ms) { vga::Entered().machine().delay(ms); }

int vga_map_dos_addresses(void) {
    vga::set_low_memory_refresh(low_memory_read);
    vga::map_rom_views();
    vga::install_low_memory_faults();
    vga::map_text_views();
    vga::install_console_stream();
    return vga::map_video_aliases();
}

// DJGPP's near pointers: conventional memory at its own linear address, so
// 0xA0000 + __djgpp_conventional_base is 0xA0000.
int __djgpp_conventional_base = 0;

}
