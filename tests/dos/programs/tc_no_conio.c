/* NOHDR.C: conio's functions called with no header in sight, as C let a
 * program of the time do: they must link all the same. The interrupt
 * handler is installed and never called, which the adapter says once; the
 * speaker clicked and the timer read, which it says once each too. */
#include <dos.h>

void interrupt tick_handler(void)
{
}

int main()
{
    int c;
    setvect(0x1C, tick_handler);
    setvect(0x09, tick_handler);
    outportb(0x61, inportb(0x61) | 3);
    outportb(0x61, inportb(0x61) & 0xFC);
    outportb(0x43, 0);
    c = inportb(0x40) | inportb(0x40) << 8;
    cputs("press a key: ");
    c = getch();
    putch('[');
    cprintf("%02X", c);
    putch(']');
    return 0;
}
