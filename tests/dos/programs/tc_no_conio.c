/* NOHDR.C: conio's functions called with no header in sight, as C let a
 * program of the time do: they must link all the same. The interrupt
 * handler is installed and never called, which the adapter says once. */
#include <dos.h>

void interrupt tick_handler(void)
{
}

int main()
{
    int c;
    setvect(0x1C, tick_handler);
    cputs("press a key: ");
    c = getch();
    putch('[');
    cprintf("%02X", c);
    putch(']');
    return 0;
}
