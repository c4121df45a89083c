/* TICKS.C: the BIOS clock, read as programs of the time read it.
 *
 * The tick count at 0040:006C by a far pointer, by its flat address as a
 * plain pointer, through peek, through DJGPP's _farpeekl and dosmemget and
 * through int 1Ah, each read after a key poll so that no read waits on the
 * count (a read of the count right after another is a wait for its next
 * tick). Then the waits: a second by polling the count, and int 1Ah until
 * it changes, and by words through peek; the time of day through DOS
 * before and after; and bios.h's
 * reads of the clock, one right after int 1Ah (a wait) and one after a key
 * poll (not one). */
#include <dos.h>
#include <bios.h>
#include <conio.h>
#include <go32.h>
#include <sys/farptr.h>
#include <sys/movedata.h>
#include <sys/nearptr.h>
#include <stdio.h>

unsigned int through_int1a(void)
{
    union REGS r;
    r.h.ah = 0x00;
    int86(0x1A, &r, &r);
    return ((unsigned int)r.x.cx << 16) | r.x.dx;
}

int main(void)
{
    unsigned int far *far_count = (unsigned int far *)MK_FP(0x0040, 0x006C);
    volatile unsigned int *flat_count = (volatile unsigned int *)0x46C;
    volatile unsigned int *djgpp_count = (volatile unsigned int *)(0x46C + __djgpp_conventional_base);
    unsigned int v[6], start, t, got;
    long bios;
    union REGS before, after;
    int i;

    /* Time moves: each key poll is a bus cycle. */
    for (i = 0; i < 200000; i++) kbhit();

    v[0] = *far_count;
    kbhit();
    v[1] = *flat_count;
    kbhit();
    v[2] = (unsigned int)peek(0x0040, 0x006C) | (unsigned int)peek(0x0000, 0x046E) << 16;
    kbhit();
    v[3] = (unsigned int)_farpeekl(_dos_ds, 0x46C);
    kbhit();
    dosmemget(0x46C, 4, &got);
    v[4] = got;
    kbhit();
    v[5] = through_int1a();
    printf("count %u:", v[0]);
    for (i = 1; i < 6; i++) printf(" %s", v[i] == v[0] ? "same" : "differs");
    printf("\n");

    before.h.ah = 0x2C;
    intdos(&before, &before);
    start = *djgpp_count;
    do
        t = *flat_count;
    while (t - start < 18);
    after.h.ah = 0x2C;
    intdos(&after, &after);
    printf("waited %u ticks, %d.%02d s to %d.%02d s of the day\n", t - start, before.h.dh, before.h.dl,
           after.h.dh, after.h.dl);

    /* The count read a word at a time through peek, round after round. */
    kbhit();
    start = (unsigned int)peek(0, 0x46C) | (unsigned int)peek(0, 0x46E) << 16;
    do
        t = (unsigned int)peek(0, 0x46E) << 16 | (unsigned int)peek(0, 0x46C);
    while (t - start < 5);
    printf("by words: waited %u ticks\n", t - start);

    start = through_int1a();
    do
        got = through_int1a();
    while (got == start);
    bios = biostime(0, 0L);
    printf("int 1Ah moved on by %u, biostime read right after it by %ld", got - start, bios - (long)got);
    kbhit();
    _bios_timeofday(_TIME_GETCLOCK, &bios);
    printf(", _bios_timeofday after a key poll by %ld\n", bios - (long)got - 1);
    return 0;
}
