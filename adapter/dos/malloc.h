/* <malloc.h> of Microsoft and Watcom C: the C library's, and the far and
 * huge heap names of alloc.h (one heap on a flat host). */
#ifndef VGA_DOS_MALLOC_H
#define VGA_DOS_MALLOC_H

#include_next <malloc.h>

#include "alloc.h"

#endif
