/* What every compatibility header starts with: the adapter's entry points,
 * the memory-model keywords of 16-bit compilers compiled to nothing, and
 * video memory mapped where DOS programs write it by number, before main.
 *
 * Written for C and C++ alike: the helpers are static inline functions, so
 * a program links only the adapter library. */
#ifndef VGA_DOS_BASE_H
#define VGA_DOS_BASE_H

#include <stddef.h>
#include <stdint.h>

#include <vga/adapter.h>

#include "vga_dos/keywords.h"

#if defined(__GNUC__)
#define VGA_DOS_INLINE static __inline__ __attribute__((unused))
#else
#define VGA_DOS_INLINE static inline
#endif

/* Each file that includes a compatibility header asks for the mapping;
 * the adapter makes it once. */
#if defined(__GNUC__)
__attribute__((constructor, used)) static void vga_dos_map_before_main(void) { (void)vga_map_dos_addresses(); }
#endif

#endif
