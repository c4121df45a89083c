// What the compiler driver makes of a program's inline assembly: the
// instructions it translates into C call these, on the program's register
// file (vga_dos/register_file.h), its ports and its interrupts.
#include <cstdint>

#include <vga/adapter.h>

#include "adapter_instance.h"
#include "dos/interrupt_delivery.h"
#include "dos/interrupt_delivery.h"

#include "../../dos/vga_dos/register_file.h"

namespace {

// A register by the driver's number: its place in the register file times
// four, plus 1 for the low byte and 2 for the high byte.
unsigned short *word_of(int code) {
    unsigned short *file = &vga_dos_registers.ax;
    static_assert(sizeof(VgaDosRegisterFile) == 13 * sizeof(unsigned short), "the file is 13 words in a row");
    return file + (code / 4) % 13;
}

// `push` and `pop` between the statements of a program's blocks: the
// registers a block saves and restores. A pop of more than was pushed
// reads 0; pushes past the stack's room are lost.
unsigned short g_stack[256];
unsigned g_depth = 0;

}  // namespace

extern "C" {

unsigned vga_dos_asm_get(int code) {
    const unsigned short w = *word_of(code);
    switch (code % 4) {
    case 1: return w & 0xFFu;
    case 2: return w >> 8;
    default: return w;
    }
}

void vga_dos_asm_set(int code, unsigned value) {
    unsigned short &w = *word_of(code);
    switch (code % 4) {
    case 1: w = (unsigned short)((w & 0xFF00u) | (value & 0xFFu)); break;
    case 2: w = (unsigned short)((w & 0x00FFu) | ((value & 0xFFu) << 8)); break;
    default: w = (unsigned short)value; break;
    }
}

void vga_dos_asm_int(int number) { vga_dos_geninterrupt(number); }

unsigned vga_dos_asm_in(unsigned port, int bytes) {
    const uint16_t p = (uint16_t)port;
    if (bytes == 1) return vga_inb(p);
    const unsigned low = vga_inb(p);
    return low | (unsigned)vga_inb((uint16_t)(p + 1)) << 8;
}

void vga_dos_asm_out(unsigned port, unsigned value, int bytes) {
    const uint16_t p = (uint16_t)port;
    vga_outb(p, (uint8_t)value);
    if (bytes == 2) vga_outb((uint16_t)(p + 1), (uint8_t)(value >> 8));
}

void vga_dos_asm_push(unsigned value) {
    if (g_depth < sizeof g_stack / sizeof g_stack[0]) g_stack[g_depth] = (unsigned short)value;
    g_depth++;
}

unsigned vga_dos_asm_pop(void) {
    if (g_depth == 0) return 0;
    g_depth--;
    return g_depth < sizeof g_stack / sizeof g_stack[0] ? g_stack[g_depth] : 0;
}

// `hlt`: the processor rests until the next interrupt (Machine::halt).
void vga_dos_asm_hlt(void) { vga::Entered().machine().halt(); }

// The interrupt flag, as disable() and enable() set it.
void vga_dos_asm_cli(void) { vga::set_interrupts_enabled(false); }
void vga_dos_asm_sti(void) { vga::set_interrupts_enabled(true); }

}  // extern "C"
