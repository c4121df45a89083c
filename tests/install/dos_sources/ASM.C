/* Watcom's inline assembly, in Watcom's branch only: built as Turbo C it
 * compiles, built as Watcom it cannot. */
#include <stdio.h>

int main(void)
{
#ifdef __WATCOMC__
    _asm {
        mov ax, 13h
        int 10h
    }
    _asm mov ax, 3
#else
    puts("no assembly here");
#endif
    return 0;
}
