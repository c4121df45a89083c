/* LIB.C: the period's C library around the adapter.
 *
 * rand from srand(1), random and randomize; itoa and its kin, strupr and
 * stricmp; far blocks; the keyboard
 * through bios.h and through the BIOS data area's buffer (the key taken by
 * moving the buffer's head, as some games did); a directory listed with
 * findfirst / findnext. */
#include <alloc.h>
#include <bios.h>
#include <dir.h>
#include <dos.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void)
{
    unsigned char far *block;
    struct ffblk f;
    unsigned head, tail, key;
    int i, r1, r2, found, waited = 0;

    srand(1);
    printf("rand:");
    for (i = 0; i < 5; i++) printf(" %d", rand());
    printf(" (RAND_MAX %d)\nrandom(10):", RAND_MAX);
    for (i = 0; i < 5; i++) printf(" %d", random(10));
    randomize();
    r1 = rand();
    randomize();
    r2 = rand();
    printf("\nrandomize twice at once: %s\n", r1 == r2 ? "same" : "differs");

    {
        char a[40], b[40], c[40], word[] = "Ship";
        printf("itoa: %s %s %s, %s, %d\n", itoa(-255, a, 10), itoa(255, b, 16), ultoa(5UL, c, 2), strupr(word),
               stricmp("abc", "ABC"));
    }

    block = (unsigned char far *)farmalloc(100000UL);
    memset(block, 7, 100000UL);
    printf("far block: %d %d, core left %s\n", block[0], block[99999], coreleft() > 64000UL ? "enough" : "short");
    farfree(block);

    while (!bioskey(1)) waited++;
    head = peek(0x40, 0x1A);
    tail = peek(0x40, 0x1C);
    key = peek(0x40, head);
    printf("bioskey(1) %04X after polls; buffer %02X..%02X holds %04X\n", bioskey(1), head, tail, key);
    poke(0x40, 0x1A, tail);   /* taken */
    printf("after the head moved: bioskey(1) %d\n", bioskey(1));

    found = 0;
    if (findfirst("*.TXT", &f, 0) == 0) {
        do
            found++;
        while (findnext(&f) == 0);
    }
    printf("%d .TXT files, last %s\n", found, found ? f.ff_name : "-");
    return waited > 0 ? 0 : 1;
}
