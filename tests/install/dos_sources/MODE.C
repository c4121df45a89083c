/* A mode set and read back in Watcom's inline assembly, which the driver
 * carries out as C: the installed headers and library serve it. */
#include <stdio.h>

int main(void)
{
    unsigned char mode;
    _asm {
        mov ax, 13h        ; mode 13h
        int 10h
        mov ah, 0Fh        ; read back
        int 10h
        mov mode, al
        mov ax, 3
        int 10h
    }
    printf("mode %02X\n", mode);
    return 0;
}
