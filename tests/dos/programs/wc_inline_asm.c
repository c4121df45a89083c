/* ASM.C: the small inline assembly of Watcom and Turbo C programs.
 *
 * Mode 13h set and read back through int 10h in `_asm` blocks, the DAC's
 * entry 1 written and read back through out and in, a pixel drawn through
 * the BIOS, the arithmetic a block does on its registers (shifts, sar,
 * xchg, neg, push and pop, byte halves), Turbo C's one-line `asm`, and
 * `hlt` twice: each rests to the timer's next tick. Then text mode. */
#include <stdio.h>

unsigned char mode, red, green, blue;
unsigned short word, swapped, low_high;
short arithmetic;
unsigned long before, after;

static unsigned long ticks(void)
{
    return *(volatile unsigned long far *)0x0000046CL;
}

int main(void)
{
    unsigned char set = 0x13;

    _asm {
        mov ah, 0          ; set the mode in AL
        mov al, set
        int 10h
        mov ah, 0Fh        ; and read it back
        int 10h
        mov mode, al
    }

    _asm {
        mov dx, 3C8h
        mov al, 1
        out dx, al
        inc dx             /* 3C9h */
        mov al, 63
        out dx, al
        mov al, 20h
        out dx, al
        xor al, al
        out dx, al
        mov dx, 3C7h
        mov al, 1
        out dx, al
        mov dx, 3C9h
        in al, dx
        mov red, al
        in al, dx
        mov green, al
        in al, dx
        mov blue, al
    }

    _asm {
        mov ax, 0C01h      ; BIOS pixel, colour 1, at (10, 20)
        mov cx, 10
        mov dx, 20
        mov bh, 0
        int 10h
    }

    _asm {
        mov ax, 1234h
        push ax
        mov bx, 0FF00h
        xchg ax, bx
        mov swapped, ax
        pop cx
        mov word, cx
        mov ax, 0F0F0h
        shr ax, 4
        shl ax, 1
        mov cl, 2
        sar ax, cl
        mov low_high, ax
        mov ax, 5
        neg ax
        sub ax, 1
        mov word ptr arithmetic, ax
        mov ah, 12h
        mov al, 34h
        xchg ah, al
        and ax, 0FFh
        or ax, 100h
    }

    before = ticks();
    _asm hlt
    _asm { hlt }
    after = ticks();

    asm mov ax, 3;
    asm int 10h

    printf("mode %02X, DAC 1: %d %d %d\n", mode, red, green, blue);
    printf("xchg %04X, pushed %04X, shifts %04X, neg %d\n", swapped, word, low_high, arithmetic);
    printf("hlt twice: %lu ticks\n", after - before);
    return 0;
}
