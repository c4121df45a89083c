/* Interrupt handlers, as Turbo C and Watcom C declare and install them:
 * the `interrupt` keyword, setvect / getvect and _dos_setvect /
 * _dos_getvect. The adapter calls no handler of the program's (no timer
 * tick, no keyboard interrupt reaches one): a handler compiles as a plain
 * function, installing it says so once on stderr, naming the vector and
 * the place in the source, and the program goes on. getvect gives a
 * handler that does nothing, so a program that chains to the old one may
 * call it. */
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
void vga_dos_setvect(int number, vga_dos_handler handler, const char *file, int line);
vga_dos_handler vga_dos_getvect(int number);
#ifdef __cplusplus
}
#endif

#define setvect(number, handler) vga_dos_setvect((number), (vga_dos_handler)(handler), __FILE__, __LINE__)
#define _dos_setvect(number, handler) vga_dos_setvect((number), (vga_dos_handler)(handler), __FILE__, __LINE__)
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

/* disable() / enable() (_disable / _enable): no interrupt comes anyway. */
VGA_DOS_INLINE void disable(void) {}
VGA_DOS_INLINE void enable(void) {}
VGA_DOS_INLINE void _disable(void) {}
VGA_DOS_INLINE void _enable(void) {}

#endif
