/* DJGPP's <dpmi.h>: __dpmi_regs and __dpmi_int, the real-mode interrupt a
 * protected-mode program asks the DOS extender for. Segments here are
 * real-mode ones: ES:DX is the linear address ES * 16 + DX, which reaches
 * video memory at A000 (the rest of the first megabyte is not emulated, so
 * a request pointing there is not served). */
#ifndef VGA_DOS_DPMI_H
#define VGA_DOS_DPMI_H

#include "vga_dos/base.h"
#include "vga_dos/vectors.h"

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

/* Protected-mode interrupt handlers, as DJGPP installs them. A handler is
 * a plain function; its address travels in pm_offset (offset32), which
 * holds a whole host address here, and the selector means nothing. The
 * iret wrapper is the function itself (the adapter returns from it as from
 * an interrupt), and memory needs no locking: nothing is paged out under a
 * handler. */
typedef struct {
    unsigned long size;
    unsigned long pm_offset;
    unsigned short pm_selector;
    unsigned short rm_offset;
    unsigned short rm_segment;
} _go32_dpmi_seginfo;

typedef struct {
    unsigned long offset32;
    unsigned short selector;
} __dpmi_paddr;

VGA_DOS_INLINE unsigned short _go32_my_cs(void) { return 0; }
VGA_DOS_INLINE int _go32_dpmi_get_protected_mode_interrupt_vector(int vector, _go32_dpmi_seginfo *info) {
    info->pm_offset = (unsigned long)(uintptr_t)vga_dos_getvect(vector);
    info->pm_selector = 0;
    return 0;
}
VGA_DOS_INLINE int _go32_dpmi_set_protected_mode_interrupt_vector(int vector, _go32_dpmi_seginfo *info) {
    vga_dos_setvect(vector, (vga_dos_handler)(uintptr_t)info->pm_offset);
    return 0;
}
/* The handler, then the one that was at the vector (which ends the
 * interrupt): the program's handler need not. */
void vga_dos_chain_vector(int number, vga_dos_handler handler);
VGA_DOS_INLINE int _go32_dpmi_chain_protected_mode_interrupt_vector(int vector, _go32_dpmi_seginfo *info) {
    vga_dos_chain_vector(vector, (vga_dos_handler)(uintptr_t)info->pm_offset);
    return 0;
}
VGA_DOS_INLINE int _go32_dpmi_allocate_iret_wrapper(_go32_dpmi_seginfo *info) {
    (void)info;
    return 0;
}
VGA_DOS_INLINE int _go32_dpmi_free_iret_wrapper(_go32_dpmi_seginfo *info) {
    (void)info;
    return 0;
}
VGA_DOS_INLINE int __dpmi_get_protected_mode_interrupt_vector(int vector, __dpmi_paddr *address) {
    address->offset32 = (unsigned long)(uintptr_t)vga_dos_getvect(vector);
    address->selector = 0;
    return 0;
}
VGA_DOS_INLINE int __dpmi_set_protected_mode_interrupt_vector(int vector, __dpmi_paddr *address) {
    vga_dos_setvect(vector, (vga_dos_handler)(uintptr_t)address->offset32);
    return 0;
}
VGA_DOS_INLINE int _go32_dpmi_lock_code(void *address, unsigned long size) {
    (void)address, (void)size;
    return 0;
}
VGA_DOS_INLINE int _go32_dpmi_lock_data(void *address, unsigned long size) {
    (void)address, (void)size;
    return 0;
}
/* sti / cli through the DPMI host: the previous state, 1 enabled. */
VGA_DOS_INLINE int __dpmi_get_and_disable_virtual_interrupt_state(void) { return vga_dos_interrupt_flag(0); }
VGA_DOS_INLINE int __dpmi_get_and_enable_virtual_interrupt_state(void) { return vga_dos_interrupt_flag(1); }

#endif
