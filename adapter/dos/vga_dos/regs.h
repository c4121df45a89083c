/* The register set of a software interrupt, as Turbo C and Watcom C name
 * it, and the calls that make one: int86 / int86x / intdos / intdosx (the
 * 16-bit registers), int386 / int386x (the 32-bit ones).
 *
 *   union REGS: x (16-bit ax.. and 32-bit eax.. over the same bytes, cflag,
 *               flags), w (16-bit words), h (bytes: al, ah, bl, bh, ...)
 *   struct SREGS: es, cs, ss, ds, fs, gs
 *
 * Segments and pointers: a far pointer is the host address it holds, so
 * FP_SEG(p) is the address above its low 16 bits and FP_OFF(p) those 16
 * bits, and MK_FP(seg, off) puts them together again: MK_FP(0xA000, 0) is
 * 0xA0000000, where video memory is mapped as well. A request that points
 * at memory (the DAC block at ES:DX, DOS's string at DS:DX) reads it at
 * (segment << 16) + offset, so give the segment with int86x / int386x /
 * intdosx, taken with FP_SEG, and the offset with FP_OFF. int86 and intdos
 * give no segments: such a request is not served. An answer in ES (the
 * BIOS font's segment) comes back in the SREGS as a real-mode segment;
 * union REGS has no BP for its offset (intr's REGPACK and the pseudo-
 * register _BP have). */
#ifndef VGA_DOS_REGS_H
#define VGA_DOS_REGS_H

#include "vga_dos/base.h"
#include "vga_dos/vectors.h"

struct DWORDREGS {
    __extension__ union { unsigned int eax; unsigned short ax; };
    __extension__ union { unsigned int ebx; unsigned short bx; };
    __extension__ union { unsigned int ecx; unsigned short cx; };
    __extension__ union { unsigned int edx; unsigned short dx; };
    __extension__ union { unsigned int esi; unsigned short si; };
    __extension__ union { unsigned int edi; unsigned short di; };
    unsigned int cflag;
    unsigned int flags;
};

struct WORDREGS {
    unsigned short ax, _upper_ax, bx, _upper_bx, cx, _upper_cx, dx, _upper_dx;
    unsigned short si, _upper_si, di, _upper_di;
    unsigned int cflag;
    unsigned int flags;
};

struct BYTEREGS {
    unsigned char al, ah, _upper_eax[2];
    unsigned char bl, bh, _upper_ebx[2];
    unsigned char cl, ch, _upper_ecx[2];
    unsigned char dl, dh, _upper_edx[2];
};

union REGS {
    struct DWORDREGS x;
    struct WORDREGS w;
    struct BYTEREGS h;
};

struct SREGS {
    unsigned int es, cs, ss, ds, fs, gs;
};

#if defined(__EMSCRIPTEN__)
/* In a web page, memory is one flat array below 2 GiB, which holds the PC's
 * first megabyte at its own addresses and the program's from 5 MiB on: the
 * PC's segments (the vector table and the data area below 0x50, video
 * memory and the ROM from 0xA000) are made their real-mode linear address,
 * which the page has (MK_FP(0xA000, 0) is 0xA0000); any other is a pointer
 * of the program's own, its 32 bits split as FP_SEG and FP_OFF. */
#define MK_FP(seg, off)                                                                                    \
    ((void *)(((unsigned int)(seg) >= 0xA000u || ((unsigned int)(seg) >= 0x11u && (unsigned int)(seg) < 0x50u)) \
                  ? ((uintptr_t)(unsigned int)(seg) << 4) + (uintptr_t)(unsigned short)(off)              \
                  : ((uintptr_t)(unsigned int)(seg) << 16) | (uintptr_t)(unsigned short)(off)))
#else
#define MK_FP(seg, off) ((void *)(((uintptr_t)(unsigned int)(seg) << 16) | (uintptr_t)(unsigned short)(off)))
#endif
#define FP_SEG(fp) ((unsigned int)((uintptr_t)(fp) >> 16))
#define FP_OFF(fp) ((unsigned int)((uintptr_t)(fp) & 0xFFFFu))

/* The request in `in`, the registers after it in `out` (the same union or
 * another): a request that is not served leaves them as they came.
 *
 * Programs set only the registers a request reads and leave the rest as
 * they were, as on the PC, where the others hold whatever they held: they
 * are passed on as they are, and the compiler is told this is meant. */
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#endif
/* DOS's set and get of a vector (int 21h AH=25h, DS:DX the handler; AH=35h,
 * ES:BX back): a far pointer is the host address, so the vector table is
 * the program's own (vga_dos/vectors.h). */
VGA_DOS_INLINE int vga_dos_vector_request(const union REGS *in, union REGS *out, struct SREGS *s) {
    const unsigned char ah = in->h.ah, al = in->h.al;
    if (ah == 0x25) {
        vga_dos_setvect(al, (vga_dos_handler)(((uintptr_t)(s ? s->ds : 0) << 16) + in->w.dx));
        if (out != in) *out = *in;
    } else {
        const uintptr_t h = (uintptr_t)vga_dos_getvect(al);
        if (out != in) *out = *in;
        out->w.bx = (unsigned short)(h & 0xFFFF);
        if (s) s->es = (unsigned int)(h >> 16);
    }
    out->x.cflag = 0;
    return in->w.ax;
}

VGA_DOS_INLINE int vga_dos_interrupt(int number, const union REGS *in, union REGS *out, struct SREGS *s,
                                     int wide) {
    VgaIntRegs r;
    if (number == 0x21 && (in->h.ah == 0x25 || in->h.ah == 0x35)) return vga_dos_vector_request(in, out, s);
    if (wide) {
        r.eax = in->x.eax, r.ebx = in->x.ebx, r.ecx = in->x.ecx;
        r.edx = in->x.edx, r.esi = in->x.esi, r.edi = in->x.edi;
    } else {
        r.eax = in->w.ax, r.ebx = in->w.bx, r.ecx = in->w.cx;
        r.edx = in->w.dx, r.esi = in->w.si, r.edi = in->w.di;
    }
    r.ds_base = s ? (uintptr_t)s->ds << 16 : 0;
    r.es_base = s ? (uintptr_t)s->es << 16 : 0;
    r.flags = 0;
    r.ebp = 0;
    r.es_out = 0;
    vga_int((uint8_t)number, &r);
    if (s && r.es_out) s->es = r.es_out;
    if (wide) {
        out->x.eax = r.eax, out->x.ebx = r.ebx, out->x.ecx = r.ecx;
        out->x.edx = r.edx, out->x.esi = r.esi, out->x.edi = r.edi;
    } else {
        out->w.ax = (unsigned short)r.eax, out->w.bx = (unsigned short)r.ebx, out->w.cx = (unsigned short)r.ecx;
        out->w.dx = (unsigned short)r.edx, out->w.si = (unsigned short)r.esi, out->w.di = (unsigned short)r.edi;
    }
    out->x.cflag = r.flags & 1u;
    out->x.flags = r.flags;
    return wide ? (int)r.eax : (int)(unsigned short)r.eax;
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

VGA_DOS_INLINE int int86(int number, union REGS *in, union REGS *out) {
    return vga_dos_interrupt(number, in, out, NULL, 0);
}
VGA_DOS_INLINE int int86x(int number, union REGS *in, union REGS *out, struct SREGS *s) {
    return vga_dos_interrupt(number, in, out, s, 0);
}
VGA_DOS_INLINE int intdos(union REGS *in, union REGS *out) { return vga_dos_interrupt(0x21, in, out, NULL, 0); }
VGA_DOS_INLINE int intdosx(union REGS *in, union REGS *out, struct SREGS *s) {
    return vga_dos_interrupt(0x21, in, out, s, 0);
}
VGA_DOS_INLINE int int386(int number, union REGS *in, union REGS *out) {
    return vga_dos_interrupt(number, in, out, NULL, 1);
}
VGA_DOS_INLINE int int386x(int number, union REGS *in, union REGS *out, struct SREGS *s) {
    return vga_dos_interrupt(number, in, out, s, 1);
}

/* The segment registers of a flat program: one selector, based at 0. */
VGA_DOS_INLINE void segread(struct SREGS *s) { s->es = s->cs = s->ss = s->ds = s->fs = s->gs = 0; }

/* Real-mode memory by segment and offset: video memory at A000, the rest
 * of the first megabyte not emulated (reads 0, writes are dropped). */
VGA_DOS_INLINE unsigned char peekb(unsigned seg, unsigned off) {
    const uint8_t *p = vga_dos_address(((uintptr_t)seg << 4) + (uint16_t)off);
    return p ? *p : 0;
}
VGA_DOS_INLINE void pokeb(unsigned seg, unsigned off, unsigned char value) {
    uint8_t *p = vga_dos_address(((uintptr_t)seg << 4) + (uint16_t)off);
    if (p) *p = value;
}
VGA_DOS_INLINE int peek(unsigned seg, unsigned off) {
    return peekb(seg, off) | (peekb(seg, (uint16_t)(off + 1)) << 8);
}
VGA_DOS_INLINE void poke(unsigned seg, unsigned off, int value) {
    pokeb(seg, off, (unsigned char)value);
    pokeb(seg, (uint16_t)(off + 1), (unsigned char)(value >> 8));
}

#endif
