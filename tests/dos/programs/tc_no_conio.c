/* NOHDR.C: conio's functions called with no header in sight, as C let a
 * program of the time do: they must link all the same. A tick handler is
 * installed at 1Ch (and runs); the speaker is clicked and the timer read,
 * which the adapter answers; an AdLib is probed twice, which it lacks and
 * says once. */
#include <dos.h>

volatile int ticks;

void interrupt tick_handler(void)
{
    ticks++;
}

int main()
{
    int c;
    setvect(0x1C, tick_handler);
    outportb(0x61, inportb(0x61) | 3);
    outportb(0x61, inportb(0x61) & 0xFC);
    outportb(0x43, 0);
    c = inportb(0x40) | inportb(0x40) << 8;
    outportb(0x388, 4);
    c = inportb(0x388);
    cputs("press a key: ");
    c = getch();
    putch('[');
    cprintf("%02X", c);
    putch(']');
    return ticks > 0 ? 0 : 1;
}
