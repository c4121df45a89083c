/* DJGPP's <dpmi.h>: __dpmi_regs and __dpmi_int, the real-mode interrupt a
 * protected-mode program asks the DOS extender for. Segments here are
 * real-mode ones: ES:DX is the linear address ES * 16 + DX, which reaches
 * video memory at A000 (the rest of the first megabyte is not emulated, so
 * a request pointing there is not served). */
#ifndef VGA_DOS_DPMI_H
#define VGA_DOS_DPMI_H

#include "vga_dos/base.h"

typedef union {
    struct {
        unsigned int edi, esi, ebp, res, ebx, edx, ecx, eax;
    } d;
    struct {
        unsigned short di, di_hi, si, si_hi, bp, bp_hi, res, res_hi;
        unsigned short bx, bx_hi, dx, dx_hi, cx, cx_hi, ax, ax_hi;
        unsigned short flags, es, ds, fs, gs, ip, cs, sp, ss;
    } x;
    struct {
        unsigned char edi[4], esi[4], ebp[4], res[4];
        unsigned char bl, bh, ebx_b2, ebx_b3, dl, dh, edx_b2, edx_b3;
        unsigned char cl, ch, ecx_b2, ecx_b3, al, ah, eax_b2, eax_b3;
    } h;
} __dpmi_regs;

/* 0 when the interrupt was made; the registers after it are in *regs. */
VGA_DOS_INLINE int __dpmi_int(int vector, __dpmi_regs *regs) {
    VgaIntRegs r;
    r.eax = regs->d.eax, r.ebx = regs->d.ebx, r.ecx = regs->d.ecx;
    r.edx = regs->d.edx, r.esi = regs->d.esi, r.edi = regs->d.edi;
    r.ds_base = (uintptr_t)regs->x.ds << 4;
    r.es_base = (uintptr_t)regs->x.es << 4;
    r.flags = regs->x.flags;
    r.ebp = regs->d.ebp;
    r.es_out = 0;
    vga_int((uint8_t)vector, &r);
    regs->d.ebp = r.ebp;
    if (r.es_out) regs->x.es = (unsigned short)r.es_out;
    regs->d.eax = r.eax, regs->d.ebx = r.ebx, regs->d.ecx = r.ecx;
    regs->d.edx = r.edx, regs->d.esi = r.esi, regs->d.edi = r.edi;
    regs->x.flags = (unsigned short)r.flags;
    return 0;
}

#endif
