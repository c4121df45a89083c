// The DOS-style entry points that the compatibility headers stand on.
#include <vga/adapter.h>

#include "adapter_instance.h"
#include "device/cpu_regs.h"

extern "C" {

int vga_getch(void) { return vga::Entered().machine().getch(); }

int vga_int(uint8_t number, VgaIntRegs *regs) {
    vga::CpuRegs r = vga::CpuRegs::from(*regs);
    const bool served = vga::Entered().machine().interrupt(number, r);
    r.to(*regs);
    return served ? 1 : 0;
}

void vga_delay(uint32_t ms) { vga::Entered().machine().delay(ms); }

// DJGPP's near pointers: conventional memory at its own linear address, so
// 0xA0000 + __djgpp_conventional_base is 0xA0000.
int __djgpp_conventional_base = 0;

}
