/* The register file behind Turbo C's pseudo-registers (vga_dos/regpack.h),
 * shared with the adapter library, which defines it: this header maps
 * nothing before main and needs no other. */
#ifndef VGA_DOS_REGISTER_FILE_H
#define VGA_DOS_REGISTER_FILE_H

/* One for the whole program, as the processor's registers were. */
struct VgaDosRegisterFile {
    unsigned short ax, bx, cx, dx, sp, bp, si, di;
    unsigned short cs, ds, es, ss, flags;
};
#ifdef __cplusplus
extern "C" {
#endif
extern struct VgaDosRegisterFile vga_dos_registers;
void vga_dos_geninterrupt(int number);
#ifdef __cplusplus
}
#endif

#define _AX (vga_dos_registers.ax)
#define _BX (vga_dos_registers.bx)
#define _CX (vga_dos_registers.cx)
#define _DX (vga_dos_registers.dx)
#define _SP (vga_dos_registers.sp)
#define _BP (vga_dos_registers.bp)
#define _SI (vga_dos_registers.si)
#define _DI (vga_dos_registers.di)
#define _CS (vga_dos_registers.cs)
#define _DS (vga_dos_registers.ds)
#define _ES (vga_dos_registers.es)
#define _SS (vga_dos_registers.ss)
#define _FLAGS (vga_dos_registers.flags)
/* The byte halves, low byte first as on the x86 (and on this host). */
#define _AL (((unsigned char *)&vga_dos_registers.ax)[0])
#define _AH (((unsigned char *)&vga_dos_registers.ax)[1])
#define _BL (((unsigned char *)&vga_dos_registers.bx)[0])
#define _BH (((unsigned char *)&vga_dos_registers.bx)[1])
#define _CL (((unsigned char *)&vga_dos_registers.cx)[0])
#define _CH (((unsigned char *)&vga_dos_registers.cx)[1])
#define _DL (((unsigned char *)&vga_dos_registers.dx)[0])
#define _DH (((unsigned char *)&vga_dos_registers.dx)[1])

#endif
