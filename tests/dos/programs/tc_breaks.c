/* BREAKS.C: Ctrl+Break and Ctrl+C kept by the program. With the argument
 * "23" it has its own Ctrl+C handler (int 23h) and goes on after each
 * break; "1b" its own Ctrl+Break handler at 1Bh too, which keeps the break
 * from DOS; "1b-chain" a 1Bh handler that passes it on to DOS's; "23-chain"
 * a 23h handler that passes it on to DOS's, which ends the program. A
 * second argument "13" runs it in mode 13h. It says "ready" and each break
 * it has seen on standard error, and ends after two. */
#include <dos.h>
#include <stdio.h>
#include <string.h>

static void interrupt (*old1b)(void);
static void interrupt (*old23)(void);
static volatile int at_1b, at_23;
static int chain_1b, chain_23;

static void interrupt on_ctrl_break(void)
{
    at_1b++;
    if (chain_1b)
        old1b();
}

static void interrupt on_ctrl_c(void)
{
    at_23++;
    if (chain_23)
        old23();
}

int main(int argc, char **argv)
{
    const char *how = argc > 1 ? argv[1] : "23";
    union REGS r;
    int said = 0;

    if (argc > 2 && strcmp(argv[2], "13") == 0) {
        r.x.ax = 0x0013;
        int86(0x10, &r, &r);
    }
    old1b = getvect(0x1B);
    old23 = getvect(0x23);
    chain_1b = strcmp(how, "1b-chain") == 0;
    chain_23 = strcmp(how, "23-chain") == 0;
    setvect(0x23, on_ctrl_c);
    if (strncmp(how, "1b", 2) == 0)
        setvect(0x1B, on_ctrl_break);
    fprintf(stderr, "ready\n");
    while (said < 2) {
        int seen;
        delay(10);
        seen = at_1b > at_23 ? at_1b : at_23;
        if (seen != said) {
            said = seen;
            fprintf(stderr, "break %d\n", said);
        }
    }
    setvect(0x1B, old1b);
    setvect(0x23, old23);
    if (argc > 2) {
        r.x.ax = 0x0003;
        int86(0x10, &r, &r);
    }
    printf("1Bh %d, 23h %d\n", at_1b, at_23);
    return 0;
}
