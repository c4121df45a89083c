/* DJGPP's <go32.h>: _dos_ds, the selector of conventional memory, for
 * sys/farptr.h and the dosmemput / dosmemget copies of sys/movedata.h. */
#ifndef VGA_DOS_GO32_H
#define VGA_DOS_GO32_H

#include "vga_dos/base.h"
#include <sys/movedata.h>

/* Selectors mean nothing on a flat host: every far access names a linear
 * address of the DOS machine, and this is the one selector there is. */
#define _dos_ds ((unsigned short)0)

#endif
