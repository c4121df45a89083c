/* Turbo C's <alloc.h> (and the far-heap names of Microsoft and Watcom C's
 * <malloc.h>): a flat host has one heap, so the far heap is the heap, a far
 * block is an ordinary one, and a block of more than 64 KiB (farmalloc's
 * "huge" blocks) is too. coreleft and farcoreleft tell what a 640 KiB PC
 * had left with DOS and the program loaded, 600000 bytes: the host's heap
 * has no such number, and programs only compare it with what they need. */
#ifndef VGA_DOS_ALLOC_H
#define VGA_DOS_ALLOC_H

#include <stdlib.h>

#include "vga_dos/base.h"

#define VGA_DOS_CORE_LEFT 600000ul

VGA_DOS_INLINE void *farmalloc(unsigned long size) { return malloc(size ? size : 1); }
VGA_DOS_INLINE void *farcalloc(unsigned long n, unsigned long size) { return calloc(n ? n : 1, size ? size : 1); }
VGA_DOS_INLINE void *farrealloc(void *block, unsigned long size) { return realloc(block, size ? size : 1); }
VGA_DOS_INLINE void farfree(void *block) { free(block); }
VGA_DOS_INLINE unsigned long farcoreleft(void) { return VGA_DOS_CORE_LEFT; }
VGA_DOS_INLINE unsigned long coreleft(void) { return VGA_DOS_CORE_LEFT; }

VGA_DOS_INLINE void *_fmalloc(size_t size) { return malloc(size ? size : 1); }
VGA_DOS_INLINE void *_fcalloc(size_t n, size_t size) { return calloc(n ? n : 1, size ? size : 1); }
VGA_DOS_INLINE void *_frealloc(void *block, size_t size) { return realloc(block, size ? size : 1); }
VGA_DOS_INLINE void _ffree(void *block) { free(block); }
VGA_DOS_INLINE void *_nmalloc(size_t size) { return malloc(size ? size : 1); }
VGA_DOS_INLINE void _nfree(void *block) { free(block); }
VGA_DOS_INLINE void *halloc(long n, size_t size) { return calloc(n > 0 ? (size_t)n : 1, size ? size : 1); }
VGA_DOS_INLINE void hfree(void *block) { free(block); }

#endif
