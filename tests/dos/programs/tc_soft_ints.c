/* SOFTINT.C: software interrupts through the vector table. A handler of
 * the program's own at int 60h, called by int86, intr and geninterrupt,
 * takes its request in the pseudo-registers and leaves its answer there;
 * a hook on the video BIOS counts its calls and chains to the BIOS's, which
 * still serves them; put back, the BIOS's alone answers. */
#include <dos.h>
#include <stdio.h>

static void interrupt (*old10)(void);
static volatile int video_calls;

/* AX + BX into AX, a mark in CX, the carry set when AX was 0. */
static void interrupt adder(void)
{
    unsigned sum = _AX + _BX;
    if (_AX == 0)
        _FLAGS |= 1;
    else
        _FLAGS &= ~1;
    _AX = sum;
    _CX = 0x600D;
}

static void interrupt counting_video(void)
{
    video_calls++;
    old10();
}

int main(void)
{
    union REGS r;
    struct REGPACK p;

    setvect(0x60, adder);
    r.x.ax = 0x1200;
    r.x.bx = 0x0034;
    r.x.cx = 0;
    int86(0x60, &r, &r);
    printf("int86: AX %04X CX %04X carry %d\n", r.x.ax, r.x.cx, r.x.cflag);
    r.x.ax = 0;
    r.x.bx = 5;
    int86(0x60, &r, &r);
    printf("int86 with AX 0: AX %04X carry %d\n", r.x.ax, r.x.cflag);
    p.r_ax = 0x0100;
    p.r_bx = 0x0023;
    p.r_cx = 0;
    intr(0x60, &p);
    printf("intr: AX %04X CX %04X\n", p.r_ax, p.r_cx);
    _AX = 7;
    _BX = 8;
    geninterrupt(0x60);
    printf("geninterrupt: AX %04X\n", _AX);

    old10 = getvect(0x10);
    setvect(0x10, counting_video);
    r.x.ax = 0x0013;
    int86(0x10, &r, &r);
    r.h.ah = 0x0F;
    int86(0x10, &r, &r);
    printf("hooked video: mode %02X after %d calls\n", r.h.al, video_calls);
    setvect(0x10, old10);
    r.x.ax = 0x0003;
    int86(0x10, &r, &r);
    r.h.ah = 0x0F;
    int86(0x10, &r, &r);
    printf("put back: mode %02X, still %d calls\n", r.h.al, video_calls);

    setvect(0x60, getvect(0x61)); /* the BIOS's empty default */
    r.x.ax = 0x1200;
    r.x.bx = 0x0034;
    int86(0x60, &r, &r);
    printf("unhooked: AX %04X\n", r.x.ax);
    return 0;
}
