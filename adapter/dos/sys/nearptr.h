/* DJGPP's <sys/nearptr.h>. Near pointers are always on here:
 * __djgpp_nearptr_enable() succeeds (1), and conventional memory is at its
 * own linear address, so 0xA0000 + __djgpp_conventional_base is video
 * memory (mapped at 0xA0000). */
#ifndef VGA_DOS_SYS_NEARPTR_H
#define VGA_DOS_SYS_NEARPTR_H

#include "vga_dos/base.h"

#ifdef __cplusplus
extern "C" {
#endif
extern int __djgpp_conventional_base;
#ifdef __cplusplus
}
#endif

#define __djgpp_base_address 0

VGA_DOS_INLINE int __djgpp_nearptr_enable(void) { return 1; }
VGA_DOS_INLINE void __djgpp_nearptr_disable(void) {}

#endif
