/* The keywords of the 16-bit DOS compilers that a flat 32- or 64-bit
 * program has no use for, compiled to nothing:
 *   - memory models: a flat address space has no near, far or huge
 *     pointers; every pointer is the same, and a far pointer is the host
 *     address it holds;
 *   - calling conventions and segment loads (cdecl, pascal, _fastcall,
 *     _loadds, _saveregs, _export): one convention serves every function.
 * The compilers reserved these names, so no DOS program uses them as its
 * own, and defining them in every file (vga_dos/prelude.h) takes nothing
 * from a program. */
#ifndef VGA_DOS_KEYWORDS_H
#define VGA_DOS_KEYWORDS_H

#define far
#define near
#define huge
#define _far
#define _near
#define _huge
#define __far
#define __near
#define __huge

#define cdecl
#define _cdecl
#define __cdecl
#define pascal
#define _pascal
#define __pascal
#define fortran
#define _fortran
#define __fortran
#define _fastcall
#define __fastcall
#define _stdcall
#define __stdcall
#define __watcall
#define __syscall
#define _loadds
#define __loadds
#define _saveregs
#define __saveregs
#define _export
#define __export

#endif
