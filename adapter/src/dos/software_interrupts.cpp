#include "dos/software_interrupts.h"

#include "adapter_instance.h"
#include "device/cpu_regs.h"
#include "dos/interrupt_delivery.h"

// The declaration programs see, by its path (register_file.cpp says why).
#include "../../dos/vga_dos/register_file.h"

namespace vga {

namespace {

// The registers of the software interrupt being made, for what the 16-bit
// register file cannot carry: the upper halves of the 32-bit registers and
// the segments' bases as the caller gave them (a real-mode address from
// __dpmi_int, a far pointer's from int86x). Null outside one.
const VgaIntRegs *g_outer = nullptr;

uint16_t segment_of(uintptr_t base) { return (uint16_t)(base >> 16); }

void to_file(const VgaIntRegs &r) {
    VgaDosRegisterFile &f = vga_dos_registers;
    f.ax = (uint16_t)r.eax, f.bx = (uint16_t)r.ebx, f.cx = (uint16_t)r.ecx, f.dx = (uint16_t)r.edx;
    f.si = (uint16_t)r.esi, f.di = (uint16_t)r.edi, f.bp = (uint16_t)r.ebp;
    f.ds = segment_of(r.ds_base), f.es = segment_of(r.es_base);
    f.flags = (uint16_t)r.flags;
}

uint32_t word_into(uint32_t wide, uint16_t word) { return (wide & 0xFFFF0000u) | word; }

// The register file as registers, on `outer`'s upper halves; a segment
// left as it was keeps its base as the caller gave it.
VgaIntRegs from_file(const VgaIntRegs &outer) {
    const VgaDosRegisterFile &f = vga_dos_registers;
    VgaIntRegs r = outer;
    r.eax = word_into(outer.eax, f.ax), r.ebx = word_into(outer.ebx, f.bx);
    r.ecx = word_into(outer.ecx, f.cx), r.edx = word_into(outer.edx, f.dx);
    r.esi = word_into(outer.esi, f.si), r.edi = word_into(outer.edi, f.di);
    r.ebp = word_into(outer.ebp, f.bp);
    if (f.ds != segment_of(outer.ds_base)) r.ds_base = (uintptr_t)f.ds << 16;
    if (f.es != segment_of(outer.es_base)) {
        r.es_base = (uintptr_t)f.es << 16;
        r.es_out = f.es;
    }
    r.flags = word_into(outer.flags, f.flags);
    return r;
}

// The service at vector V, as a handler: the request in the register file.
template <int V> void bios_service() {
    VgaIntRegs none{};
    VgaIntRegs r = from_file(g_outer ? *g_outer : none);
    CpuRegs c = CpuRegs::from(r);
    Entered().machine().interrupt((uint8_t)V, c);
    c.to(r);
    to_file(r);
    if (r.es_out) vga_dos_registers.es = (uint16_t)r.es_out;
}

// The vectors the adapter serves (Machine::interrupt); at the others the
// BIOS's default returns at once.
struct Service {
    uint8_t vector;
    InterruptHandler handler;
};
constexpr Service kServices[] = {
    {0x10, bios_service<0x10>}, {0x11, bios_service<0x11>}, {0x12, bios_service<0x12>}, {0x16, bios_service<0x16>},
    {0x1A, bios_service<0x1A>}, {0x21, bios_service<0x21>}, {0x33, bios_service<0x33>},
};

}  // namespace

void program_software_interrupt(uint8_t number, VgaIntRegs &regs) {
    const VgaIntRegs *outer = g_outer;
    const VgaIntRegs caller = regs;
    g_outer = &caller;
    to_file(regs);
    call_as_software_interrupt(interrupt_vector(number));
    regs = from_file(caller);
    g_outer = outer;
}

void install_bios_services() {
    for (const Service &s : kServices) set_bios_handler(s.vector, s.handler);
}

}  // namespace vga
