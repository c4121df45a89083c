/* EDGES.C: the keyboard's two edges as a game's own int 9 handler sees
 * them. In mode 13h, the handler notes every byte port 0x60 gives (make
 * codes, break codes, 0xE0) and ends the interrupt itself, so no key
 * reaches the buffer; the main loop says each byte on standard error
 * ("key 1E"), once a refresh, until Escape has gone down and up. */
#include <dos.h>
#include <conio.h>
#include <stdio.h>

static volatile unsigned char bytes[256];
static volatile unsigned char taken; /* wraps with the ring */
static void interrupt (*old9)(void);

static void interrupt edges(void)
{
    bytes[taken++] = inportb(0x60);
    outportb(0x20, 0x20);
}

static void retrace(void)
{
    while (inportb(0x3DA) & 8) {
    }
    while (!(inportb(0x3DA) & 8)) {
    }
}

int main(void)
{
    union REGS r;
    unsigned char said = 0;
    int escape_up = 0;

    r.x.ax = 0x0013;
    int86(0x10, &r, &r);
    old9 = getvect(9);
    setvect(9, edges);
    fprintf(stderr, "ready\n");
    while (!escape_up) {
        retrace();
        while (said != taken) {
            unsigned char b = bytes[said++];
            fprintf(stderr, "key %02X\n", b);
            if (b == 0x81) escape_up = 1;
        }
    }
    setvect(9, old9);
    r.x.ax = 0x0003;
    int86(0x10, &r, &r);
    return 0;
}
