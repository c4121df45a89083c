// Turbo C's pseudo-registers: one register file for the program, read and
// written by geninterrupt (vga_dos/regpack.h).
#include <cstring>

#include <vga/adapter.h>

// The declaration programs see, by its path: the folder of the DOS headers
// is not on the adapter's include path (its stdlib.h, time.h and conio.h
// are the programs').
#include "../../dos/vga_dos/register_file.h"

extern "C" {

struct VgaDosRegisterFile vga_dos_registers;

void vga_dos_geninterrupt(int number) {
    VgaDosRegisterFile &f = vga_dos_registers;
    VgaIntRegs r;
    std::memset(&r, 0, sizeof r);
    r.eax = f.ax, r.ebx = f.bx, r.ecx = f.cx, r.edx = f.dx;
    r.esi = f.si, r.edi = f.di, r.ebp = f.bp;
    r.ds_base = (uintptr_t)f.ds << 16;
    r.es_base = (uintptr_t)f.es << 16;
    r.flags = f.flags;
    vga_int((uint8_t)number, &r);
    f.ax = (unsigned short)r.eax, f.bx = (unsigned short)r.ebx;
    f.cx = (unsigned short)r.ecx, f.dx = (unsigned short)r.edx;
    f.si = (unsigned short)r.esi, f.di = (unsigned short)r.edi;
    f.bp = (unsigned short)r.ebp;
    f.flags = (unsigned short)r.flags;
    if (r.es_out) f.es = (unsigned short)r.es_out;
}

}  // extern "C"
