/* Watcom's inline assembly, in Watcom's branch only: built as Turbo C it
 * compiles, built as Watcom its loop cannot be carried out in C. */
#include <stdio.h>

int main(void)
{
#ifdef __WATCOMC__
    _asm {
        mov cx, 10
    again:
        loop again
    }
    _asm jmp done
#else
    puts("no assembly here");
#endif
    return 0;
}
