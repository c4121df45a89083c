/* What vga-cc puts before the first line of every file of a DOS program
 * (gcc's -include): what the DOS compilers knew without any header, their
 * memory-model and calling-convention keywords, and video memory mapped
 * where programs write it by number (`(char far *)0xA0000000L`) before
 * main, for a file that includes no compatibility header.
 *
 * Everything here is in every file of every program built with vga-cc, so
 * it stays small: keywords, which no DOS program uses as names of its own,
 * and no header of the C library (a program that defines its own `random`
 * or its own `uint32_t` must still compile). Add in this order: keywords,
 * then declarations the adapter needs before main. */
#ifndef VGA_DOS_PRELUDE_H
#define VGA_DOS_PRELUDE_H

#include "vga_dos/keywords.h"

#if defined(__GNUC__)
#ifdef __cplusplus
extern "C" int vga_map_dos_addresses(void);
#else
int vga_map_dos_addresses(void);
#endif
__attribute__((constructor, used)) static void vga_dos_map_from_prelude(void) { (void)vga_map_dos_addresses(); }
/* A program compiled with the memory-access hooks: their shadow mapped
 * before any constructor of the program's own reaches memory. */
#ifdef VGA_PLANAR_HOOKS
#ifdef __cplusplus
extern "C" int vga_planar_hooks_start(void);
#else
int vga_planar_hooks_start(void);
#endif
__attribute__((constructor(101), used)) static void vga_dos_hooks_from_prelude(void) { (void)vga_planar_hooks_start(); }
#endif
#endif

/* What vga-cc makes of a program's inline assembly calls these (the
 * register file, ports, interrupts, hlt): declared in every file, as a
 * block of assembly may stand in any of them. */
#ifdef __cplusplus
extern "C" {
#endif
unsigned vga_dos_asm_get(int reg);
void vga_dos_asm_set(int reg, unsigned value);
void vga_dos_asm_int(int number);
unsigned vga_dos_asm_in(unsigned port, int bytes);
void vga_dos_asm_out(unsigned port, unsigned value, int bytes);
void vga_dos_asm_push(unsigned value);
unsigned vga_dos_asm_pop(void);
void vga_dos_asm_hlt(void);
void vga_dos_asm_cli(void);
void vga_dos_asm_sti(void);
#ifdef __cplusplus
}
#endif

#endif
