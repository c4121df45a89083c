/* KEYS.C: the keyboard as a game of the time reads it, through its own
 * int 9 handler and port 0x60.
 *
 * First the handler notes each byte and chains to the BIOS's, so the key
 * also reaches getch; then one that keeps a table of the keys held down
 * (make and break codes, 0xE0 skipped) and ends the interrupt itself, so
 * nothing reaches the buffer: the program waits in a busy loop until the
 * next Escape has gone down and up again. */
#include <dos.h>
#include <conio.h>
#include <stdio.h>

volatile unsigned char bytes[64];
volatile int nbytes;
volatile unsigned char down[128];
volatile int escape_went_down;
void interrupt (*old9)(void);

void interrupt noting(void)
{
    unsigned char b = inportb(0x60);
    if (nbytes < 64) bytes[nbytes++] = b;
    old9();
}

void interrupt table(void)
{
    unsigned char b = inportb(0x60);
    unsigned char ack = inportb(0x61);
    outportb(0x61, ack | 0x80); /* the XT's acknowledge, as games kept doing */
    outportb(0x61, ack);
    if (nbytes < 64) bytes[nbytes++] = b;
    if (b != 0xE0) {
        down[b & 0x7F] = !(b & 0x80);
        if (b == 0x01) escape_went_down = 1;
    }
    outportb(0x20, 0x20);
}

static void print_bytes(const char *what)
{
    int i;
    printf("%s:", what);
    for (i = 0; i < nbytes; i++) printf(" %02X", bytes[i]);
    printf("\n");
}

int main(void)
{
    int c, chained;
    old9 = getvect(9);
    setvect(9, noting);
    c = getch();
    chained = nbytes;
    printf("getch %d after %d byte(s): %02X\n", c, chained, bytes[0]);

    /* The next key: held down, then let go. */
    nbytes = 0;
    setvect(9, table);
    while (!escape_went_down || down[1])
        ;
    print_bytes("own table");
    printf("buffer: %s\n", kbhit() ? "a key" : "empty");
    setvect(9, old9);
    return 0;
}
