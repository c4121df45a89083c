// Says on standard error each change of the mouse as int 0x33 AX=0x03
// gives it ("mouse X,Y BUTTONS"), once a refresh, with the driver's cursor
// shown over a picture of colour 1, until a key.
#include <conio.h>

#include <cstdio>
#include <cstring>

#include <vga/adapter.h>

#include "VGALIB.h"

namespace {

VgaIntRegs mouse(uint32_t ax) {
    VgaIntRegs r;
    std::memset(&r, 0, sizeof r);
    r.eax = ax;
    vga_int(0x33, &r);
    return r;
}

}  // namespace

int main() {
    IniMode(0x13);
    std::memset(vga_memory(), 1, 64000);
    if (mouse(0x00).eax != 0xFFFF) return 1;
    mouse(0x01);
    uint32_t last_x = ~0u, last_y = ~0u, last_b = ~0u;
    while (!kbhit()) {
        const VgaIntRegs r = mouse(0x03);
        const uint32_t x = r.ecx & 0xFFFF, y = r.edx & 0xFFFF, b = r.ebx & 0xFFFF;
        if (x != last_x || y != last_y || b != last_b) {
            std::fprintf(stderr, "mouse %u,%u %u\n", x, y, b);
            last_x = x, last_y = y, last_b = b;
        }
        WRetrace();
    }
    IniMode(3);
    return 0;
}
