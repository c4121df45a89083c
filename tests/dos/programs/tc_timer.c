/* TIMER.C: the timer interrupt as programs of the time took it.
 *
 *   timer          handlers at vector 8 and 1Ch counting ticks at the
 *                  BIOS's rate and at 1000 Hz, in delays and in a busy
 *                  loop; interrupts disabled; chaining by call, by
 *                  _chain_intr and by DJGPP's wrapper; vectors through DOS;
 *                  the old handler put back.
 *   exit           a handler that ends the program, in mode 13h. */
#include <dos.h>
#include <dpmi.h>
#include <bios.h>
#include <conio.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

volatile unsigned long ticks, hooks, fast_part;
void interrupt (*old_timer)(void);

void interrupt chaining_timer(void)
{
    ticks++;
    old_timer();
}

void interrupt hook(void) { hooks++; }

/* 1000 Hz for the program, the BIOS's 18.2 Hz kept by chaining every
 * 65536 / 1193 ticks (55 to the tick). */
void interrupt fast_timer(void)
{
    ticks++;
    fast_part += 1193;
    if (fast_part >= 65536) {
        fast_part -= 65536;
        old_timer();
    } else {
        outportb(0x20, 0x20);
    }
}

void interrupt watcom_timer(void)
{
    ticks++;
    _chain_intr(old_timer);
    ticks += 1000; /* never reached */
}

void djgpp_timer(void) { ticks++; }

void interrupt ending_timer(void)
{
    if (++ticks == 5) {
        printf("ending in the handler\n");
        exit(3);
    }
    old_timer();
}

static void set_rate(unsigned divisor)
{
    outportb(0x43, 0x36);
    outportb(0x40, divisor & 0xFF);
    outportb(0x40, divisor >> 8);
}

static long bios_clock(void) { return biostime(0, 0L); }

static int run_timer(void)
{
    unsigned long during, n, h;
    long start;
    union REGS r;
    struct SREGS s;
    _go32_dpmi_seginfo info;

    old_timer = getvect(8);
    setvect(8, chaining_timer);
    setvect(0x1C, hook);
    printf("vector 8 is ours: %s\n", getvect(8) == chaining_timer ? "yes" : "no");
    delay(1000);
    n = ticks, h = hooks;
    printf("a second at the BIOS's rate: %lu ticks, %lu at 1Ch\n", n, h);

    ticks = hooks = 0;
    setvect(8, fast_timer);
    set_rate(1193);
    delay(500);
    n = ticks, h = hooks;
    printf("half a second at 1000 Hz: %lu ticks, %lu at 1Ch\n", n, h);

    ticks = 0;
    start = bios_clock();
    while (ticks < 200)
        ;
    printf("a busy loop until 200: %ld BIOS ticks\n", bios_clock() - start);

    disable();
    ticks = 0;
    delay(100);
    during = ticks;
    enable();
    printf("disabled: %lu during a tenth of a second, %lu at enable\n", during, ticks);

    set_rate(0);
    setvect(8, old_timer);
    setvect(0x1C, (void interrupt (*)(void))0);
    ticks = hooks = 0;
    delay(300);
    printf("put back: %s, %lu ticks after\n", getvect(8) == old_timer ? "the BIOS's" : "another", ticks);

    r.h.ah = 0x35;
    r.h.al = 0x08;
    segread(&s);
    intdosx(&r, &r, &s);
    printf("int 21h AH=35h gives the same: %s\n", MK_FP(s.es, r.x.bx) == (void *)old_timer ? "yes" : "no");
    r.h.ah = 0x25;
    r.h.al = 0x1C;
    s.ds = FP_SEG(hook);
    r.x.dx = FP_OFF(hook);
    intdosx(&r, &r, &s);
    printf("int 21h AH=25h sets 1Ch: %s\n", getvect(0x1C) == hook ? "yes" : "no");

    ticks = hooks = 0;
    setvect(8, watcom_timer);
    delay(1000);
    setvect(8, old_timer);
    n = ticks, h = hooks;
    printf("_chain_intr: %lu ticks, %lu at 1Ch\n", n, h);

    ticks = 0;
    info.pm_offset = (unsigned long)djgpp_timer;
    info.pm_selector = _go32_my_cs();
    _go32_dpmi_chain_protected_mode_interrupt_vector(8, &info);
    delay(1000);
    setvect(8, old_timer);
    printf("DJGPP's chained wrapper: %lu ticks\n", ticks);
    return 0;
}

static int run_exit(void)
{
    union REGS r;
    r.x.ax = 0x13;
    int86(0x10, &r, &r);
    old_timer = getvect(8);
    setvect(8, ending_timer);
    for (;;)
        ;
}

int main(int argc, char **argv)
{
    if (argc > 1 && strcmp(argv[1], "exit") == 0) return run_exit();
    return run_timer();
}
