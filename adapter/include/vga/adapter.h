/* The emulated VGA adapter, as a program sees it.
 *
 * This is the whole surface a program (or a library) may touch:
 *   - video memory: the 64 KiB segment at A000:0000, whose first 64000 bytes
 *     are the mode 0x13 picture;
 *   - the video BIOS, interrupt 0x10, taken as a register request;
 *   - the I/O ports, single bytes and the block forms (REP INSB / OUTSB);
 *   - the console key poll.
 *
 * The adapter starts itself on the first BIOS request, port access or key
 * poll: it reads its settings from the environment (VGA_DISPLAY, VGA_CLOCK,
 * VGA_RECORD, VGA_RECORD_RATE, VGA_RECORD_FORMAT, VGA_KEY_AFTER, VGA_MOUSE, VGA_STATS,
 * VGA_SCALE, VGA_TERMINAL_COLOURS; docs/adapter.md says what each does) and
 * opens the host display. A bad setting or a display that cannot be had ends
 * the program with a one-line message and exit status 2, before any mode
 * switch has happened.
 *
 * Ports the adapter answers: 0x3DA (input status 1: bit 3 vertical retrace,
 * bit 0 display blanked), 0x3C6 (the pel mask), 0x3C7 / 0x3C8 / 0x3C9 (the
 * DAC's read index, write index and data), and the VGA's register blocks:
 * 0x3C2 / 0x3CC (misc output), 0x3C4 / 0x3C5 (sequencer), 0x3CE / 0x3CF
 * (graphics controller), 0x3D4 / 0x3D5 or, with the mono misc setting,
 * 0x3B4 / 0x3B5 (CRT controller), 0x3C0 / 0x3C1 (attribute controller).
 * Any other port takes writes without effect and reads as 0xFF, like an
 * empty ISA bus.
 *
 * Threads. Every function here may be called from any thread of the
 * program, at any time, also while another thread is inside one:
 *   - Each call is one indivisible step: the calls of all threads are taken
 *     one at a time, as if they came from one thread in some order. Each
 *     sees the adapter as the one before it left it; none ever sees another
 *     half done.
 *   - A sequence of calls is not one step: the DAC's index and its three
 *     data bytes, say, are four calls, and two threads that load palette
 *     entries at once must take turns themselves (as two programs on one
 *     VGA would have to).
 *   - A wait lets the others in: while a read of 0x3DA sleeps towards the
 *     retrace (on the real clock) or vga_getch or vga_delay waits, the other
 *     threads' calls go on. Two threads that wait for the retrace at once
 *     both return in the same pulse; a retrace that no thread saw in its
 *     pulse is reported once, to the thread that reads 0x3DA first.
 *   - kbhit never waits for another thread's call to end when it is sure
 *     that no key is waiting: it answers at once.
 *   - Video memory is plain memory, outside this: the program's own stores
 *     into it need no call, and the adapter takes what it holds at each
 *     refresh, whichever thread is in the adapter then. A frame copied in
 *     while a refresh takes it may be shown half old, half new, as on the
 *     PC; a program that wants whole frames copies them after the retrace,
 *     on one thread. */
#ifndef VGA_ADAPTER_H
#define VGA_ADAPTER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The x86 registers that carry a video BIOS request and its answer. */
typedef struct VgaRegs {
    uint8_t al, ah;
    uint8_t bl, bh;
    uint8_t cl, ch;
    uint8_t dl, dh;
} VgaRegs;

/* A000:0000, 65536 bytes. The address never changes and is valid before
 * main runs; using it does not start the adapter. */
uint8_t *vga_memory(void);

/* For code compiled with vga-cc's memory-access hooks (gcc's kernel-address
 * checks, inline): maps the shadow those checks read, before the first of
 * them runs (the DOS prelude calls it from the program's first
 * constructor). 1 when the hooks are in place; 0 in a sanitizer build of
 * the adapter, or where the host refused the mapping (said on stderr). */
int vga_planar_hooks_start(void);

/* INT 0x10: reads the request from *regs and writes the answer back into it. */
void vga_int10(VgaRegs *regs);

/* IN and OUT of one byte. */
uint8_t vga_inb(uint16_t port);
void vga_outb(uint16_t port, uint8_t value);

/* REP INSB and REP OUTSB: n transfers on one port, one bus cycle each. */
void vga_insb(uint16_t port, uint8_t *dst, size_t n);
void vga_outsb(uint16_t port, const uint8_t *src, size_t n);

/* Non-zero when a key press is waiting. Never waits, never removes the key,
 * and costs a loop that works between polls next to nothing: a key pressed
 * in the display reaches kbhit at the next refresh at the latest. A loop
 * that does nothing but poll keeps a host core busy, as it did on the PC. */
int kbhit(void);

/* ---- The DOS-style entry points behind the compatibility headers (dos.h,
 * conio.h, dpmi.h, ...). A program of its own needs none of them. */

/* Waits for a key press and removes it, as getch does on the PC: the
 * character, or for a key without one (arrows, F1..F12, Alt+letter) 0 and,
 * at the next call, the key's scan code. kbhit reports the scan code while
 * it waits to be read. */
int vga_getch(void);

/* The registers of a software interrupt. Pointers in a request (ES:DX,
 * DS:DX) are ds_base/es_base + edx: the caller turns its segments into the
 * host address they start at. A 16-bit caller passes DX zero-extended.
 * An answer that names memory of the emulated PC by segment (the BIOS font
 * of int 0x10 AX=0x1130 at ES:BP) gives that real-mode segment in es_out;
 * es_out is 0 otherwise. The mouse driver's swap (int 0x33 AX=0x14) gives
 * the old handler's far pointer there: FP_SEG of a host address, wider than
 * 16 bits. */
typedef struct VgaIntRegs {
    uint32_t eax, ebx, ecx, edx, esi, edi;
    uintptr_t ds_base, es_base;
    uint32_t flags;   /* bit 0 carry, bit 6 zero */
    uint32_t ebp;
    uint32_t es_out;
} VgaIntRegs;

/* INT number: 0x10 the video BIOS, 0x16 the keyboard BIOS, 0x21 DOS, 0x33
 * the mouse driver (the functions docs/adapter.md lists). Returns 1 when served; a request the
 * adapter does not serve leaves the registers as they were, returns 0, and
 * is named in the VGA_STATS figures. */
int vga_int(uint8_t number, VgaIntRegs *regs);

/* Waits `ms` milliseconds of emulated time, refreshes going on meanwhile. */
void vga_delay(uint32_t ms);

/* The host address behind a DOS linear address: video memory for
 * 0xA0000..0xAFFFF (and for 0xA0000000.., A000:0000 written as one number),
 * the emulated PC's own memory for the rest of the first megabyte (the
 * interrupt vector table, the BIOS data area with the tick count as it
 * stands now, the ROM with its 8x8 font at 0xFFA6E), and the address itself
 * above it. */
uint8_t *vga_dos_address(uintptr_t address);

/* Makes the PC's memory reachable where programs written for DOS reach it
 * by number: video memory at 0xA0000 and 0xA0000000, the ROM (read-only) at
 * 0xF0000 and 0xF0000000, and the vector table and BIOS data area at their
 * flat addresses 0..0x4FF and as far pointers 0000:xxxx and 0040:xxxx
 * (carried out by the fault route: a host maps nothing at page 0). Says
 * once on stderr where the host refuses and goes on. Returns the video
 * places mapped: bit 0 0xA0000, bit 1 0xA0000000. The compatibility
 * headers call it before main. */
int vga_map_dos_addresses(void);

#ifdef __cplusplus
}
#endif

#endif
