/* LINES43.C: 43 rows on a VGA, for Turbo C. Chooses 350 scan lines for the
 * text modes (int 10h AH=12h BL=30h AL=1), sets mode 3 and loads the 8x8
 * font (AX=1112h), then writes every row through B800: its number at a
 * column of its own, the last row a word in yellow on red. Prints what the
 * BIOS answered: AL of the choice, the rows and character height AX=1130h
 * gives before and after the load, the first byte of the 9-dot alternate
 * tables (BH=5, 7) and what the data area keeps; the cursor is hidden. With the argument "conio"
 * it asks Turbo C's textmode(C4350) at 350 and at 400 lines instead and
 * prints the screen's height each time. A key ends it. */
#include <dos.h>
#include <conio.h>
#include <stdio.h>
#include <string.h>

int choose_lines(int code)
{
    union REGS r;
    r.h.ah = 0x12;
    r.h.bl = 0x30;
    r.h.al = code;
    int86(0x10, &r, &r);
    return r.h.al;
}

void print_font_state(const char *when)
{
    struct REGPACK r;
    r.r_ax = 0x1130;
    r.r_bx = 0x0000;
    intr(0x10, &r);
    printf("%s: %d rows of %d lines\n", when, (r.r_dx & 0xFF) + 1, r.r_cx);
}

int main(int argc, char **argv)
{
    union REGS r;
    struct REGPACK p;
    struct text_info info;
    unsigned char far *screen = (unsigned char far *)MK_FP(0xB800, 0);
    unsigned char far *alternate;
    char number[8];
    int row, i;

    if (argc > 1 && strcmp(argv[1], "conio") == 0) {
        choose_lines(1);
        textmode(C4350);
        gettextinfo(&info);
        printf("C4350 at 350 lines: %dx%d\n", info.screenwidth, info.screenheight);
        choose_lines(2);
        textmode(C4350);
        gettextinfo(&info);
        printf("C4350 at 400 lines: %dx%d\n", info.screenwidth, info.screenheight);
        getch();
        return 0;
    }

    printf("350 lines: AL=%02X\n", choose_lines(1));
    r.x.ax = 0x0003;
    int86(0x10, &r, &r);
    print_font_state("mode 3");
    r.x.ax = 0x1112;
    r.h.bl = 0;
    int86(0x10, &r, &r);
    print_font_state("8x8 loaded");
    printf("data area: rows %d, height %d, switches %02X\n", peekb(0x40, 0x84) + 1, peekb(0x40, 0x85),
           peekb(0x40, 0x89) & 0x90);
    for (i = 5; i <= 7; i += 2) {
        p.r_ax = 0x1130;
        p.r_bx = i << 8;
        intr(0x10, &p);
        alternate = (unsigned char far *)MK_FP(p.r_es, p.r_bp);
        printf("alternates %d: %02X\n", i, alternate[0]);
    }

    r.h.ah = 0x01;   /* no cursor */
    r.x.cx = 0x2000;
    int86(0x10, &r, &r);
    for (row = 0; row < 43; row++) {
        sprintf(number, "%d", row);
        for (i = 0; number[i]; i++) {
            screen[(row * 80 + row + i) * 2] = number[i];
            screen[(row * 80 + row + i) * 2 + 1] = 0x0F;
        }
    }
    for (i = 0; i < 4; i++) {
        screen[(42 * 80 + 70 + i) * 2] = "last"[i];
        screen[(42 * 80 + 70 + i) * 2 + 1] = 0x4E;
    }
    getch();
    return 0;
}
