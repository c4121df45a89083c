/* Interrupt handlers, as Turbo C, Watcom C and DJGPP wrote and installed
 * them: the `interrupt` keyword, setvect / getvect, _dos_setvect /
 * _dos_getvect, _chain_intr, enable / disable, and int 21h AH=25h / 35h
 * through intdosx (vga_dos/regs.h); DJGPP's _go32_dpmi_* and
 * __dpmi_*_interrupt_vector forms are in dpmi.h.
 *
 * A handler is a plain function of the program's. It is called on the
 * thread that installed it, interrupting whatever that thread does (a busy
 * loop too), but never in the middle of one of the adapter's calls: the
 * timer at vector 8 (and the BIOS's hook at 1Ch), the keyboard at 9. The
 * handler a getvect gives (the BIOS's, until the program installs its own)
 * may be called to chain to it. A handler of a hardware interrupt ends it
 * with the end-of-interrupt write, outportb(0x20, 0x20), or by chaining to
 * the BIOS's, which ends it; until then the controller holds back that
 * interrupt and those below it, as on the PC. docs/dos-programs.md says
 * what a handler may do. */
#ifndef VGA_DOS_VECTORS_H
#define VGA_DOS_VECTORS_H

#include "vga_dos/base.h"

#define interrupt
#define _interrupt
#define __interrupt

#ifdef __cplusplus
extern "C" {
#endif
typedef void (*vga_dos_handler)(void);
void vga_dos_setvect(int number, vga_dos_handler handler);
vga_dos_handler vga_dos_getvect(int number);
void vga_dos_chain_intr(vga_dos_handler next);
/* Sets the CPU's interrupt flag; gives what it was (1 enabled). */
int vga_dos_interrupt_flag(int enabled);
#ifdef __cplusplus
}
#endif

#define setvect(number, handler) vga_dos_setvect((number), (vga_dos_handler)(handler))
#define _dos_setvect(number, handler) vga_dos_setvect((number), (vga_dos_handler)(handler))
/* Watcom's: the handler at hand ends by passing the interrupt on to `next`
 * (control never comes back after it). */
#define _chain_intr(next) vga_dos_chain_intr((vga_dos_handler)(next))
/* The handler comes back as the type the program's variable has, whatever
 * it is: a pointer to a function of any kind converts to another. */
#ifdef __cplusplus
#define getvect(number) vga_dos_handler_as(vga_dos_getvect(number))
#define _dos_getvect(number) vga_dos_handler_as(vga_dos_getvect(number))
struct vga_dos_handler_as {
    explicit vga_dos_handler_as(vga_dos_handler h) : h_(h) {}
    template <class F> operator F *() const { return reinterpret_cast<F *>(h_); }
    vga_dos_handler h_;
};
#else
#define getvect(number) ((void *)vga_dos_getvect(number))
#define _dos_getvect(number) ((void *)vga_dos_getvect(number))
#endif

/* The CPU's interrupt flag (cli / sti). */
VGA_DOS_INLINE void disable(void) { (void)vga_dos_interrupt_flag(0); }
VGA_DOS_INLINE void enable(void) { (void)vga_dos_interrupt_flag(1); }
VGA_DOS_INLINE void _disable(void) { (void)vga_dos_interrupt_flag(0); }
VGA_DOS_INLINE void _enable(void) { (void)vga_dos_interrupt_flag(1); }

#endif
