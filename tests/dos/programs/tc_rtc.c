/* RTC.C: the real-time clock's periodic interrupt, as programs that wanted
 * more than the timer's 18.2 a second used it. The handler at int 70h
 * counts, reads register C (else the clock raises no more) and ends the
 * interrupt at both controllers. The rate comes from register A, the
 * interrupt is turned on by register B's bit 6 and IRQ 8 unmasked at the
 * second controller. It counts over half a second at 1024 a second, over
 * a second at 2 a second, in a busy loop, and with the interrupt off. */
#include <dos.h>
#include <stdio.h>

static void interrupt (*old70)(void);
static volatile unsigned long ticks;

static void interrupt periodic(void)
{
    ticks++;
    outportb(0x70, 0x0C);
    (void)inportb(0x71);
    outportb(0xA0, 0x20);
    outportb(0x20, 0x20);
}

static unsigned char cmos(unsigned char reg)
{
    outportb(0x70, reg);
    return inportb(0x71);
}

static void set_cmos(unsigned char reg, unsigned char value)
{
    outportb(0x70, reg);
    outportb(0x71, value);
}

static unsigned long counted_over(unsigned ms)
{
    unsigned long from;
    disable();
    from = ticks;
    enable();
    delay(ms);
    return ticks - from;
}

int main(void)
{
    unsigned long busy_from;
    old70 = getvect(0x70);
    setvect(0x70, periodic);
    printf("register A %02X, B %02X, D %02X\n", cmos(0x0A), cmos(0x0B), cmos(0x0D));
    outportb(0xA1, inportb(0xA1) & ~0x01);
    set_cmos(0x0B, cmos(0x0B) | 0x40);
    printf("1024 a second, half a second: %lu\n", counted_over(500));
    set_cmos(0x0A, (cmos(0x0A) & 0xF0) | 0x0F);
    printf("2 a second, a second: %lu\n", counted_over(1000));
    set_cmos(0x0A, (cmos(0x0A) & 0xF0) | 0x06);
    busy_from = ticks;
    while (ticks - busy_from < 100)
        ;
    printf("a busy loop saw 100\n");
    set_cmos(0x0B, cmos(0x0B) & ~0x40);
    (void)cmos(0x0C);
    printf("off, half a second: %lu\n", counted_over(500));
    outportb(0xA1, inportb(0xA1) | 0x01);
    setvect(0x70, old70);
    return 0;
}
