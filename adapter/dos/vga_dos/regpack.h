/* Turbo C's other two ways to make a software interrupt:
 *   - intr(n, &regpack): every register in one struct REGPACK, in and out;
 *   - the pseudo-registers _AX, _AH, _AL, _BX, ... _BP, _SI, _DI, _DS, _ES,
 *     _FLAGS, set as variables, then geninterrupt(n), then read back.
 * On the PC the pseudo-registers were the processor's own registers; here
 * they are one register file of the program's, which only geninterrupt
 * reads and writes: a value set stays until the program or an interrupt
 * changes it (the compiler no longer clobbers it between statements).
 *
 * Segments are far-pointer segments as in vga_dos/regs.h (FP_SEG of a
 * pointer: ES:DX names MK_FP(ES, DX)); a segment an answer gives (the BIOS
 * font's) is the real-mode one, for MK_FP or peekb. */
#ifndef VGA_DOS_REGPACK_H
#define VGA_DOS_REGPACK_H

#include "vga_dos/base.h"

struct REGPACK {
    unsigned short r_ax, r_bx, r_cx, r_dx;
    unsigned short r_bp, r_si, r_di, r_ds, r_es, r_flags;
};

/* Programs set only the registers a request reads (vga_dos/regs.h says
 * why the rest go as they are). */
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
VGA_DOS_INLINE void intr(int number, struct REGPACK *p) {
    VgaIntRegs r;
    r.eax = p->r_ax, r.ebx = p->r_bx, r.ecx = p->r_cx, r.edx = p->r_dx;
    r.esi = p->r_si, r.edi = p->r_di, r.ebp = p->r_bp;
    r.ds_base = (uintptr_t)p->r_ds << 16;
    r.es_base = (uintptr_t)p->r_es << 16;
    r.flags = p->r_flags;
    r.es_out = 0;
    vga_int((uint8_t)number, &r);
    p->r_ax = (unsigned short)r.eax, p->r_bx = (unsigned short)r.ebx;
    p->r_cx = (unsigned short)r.ecx, p->r_dx = (unsigned short)r.edx;
    p->r_si = (unsigned short)r.esi, p->r_di = (unsigned short)r.edi;
    p->r_bp = (unsigned short)r.ebp;
    p->r_flags = (unsigned short)r.flags;
    if (r.es_out) p->r_es = (unsigned short)r.es_out;
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "vga_dos/register_file.h"

#define geninterrupt(number) vga_dos_geninterrupt(number)
/* Turbo C's own name for it. */
#define __int__(number) vga_dos_geninterrupt(number)

#endif
