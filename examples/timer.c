/* TIMER.C: an animation that runs from the timer interrupt, as the
 * period's games ran theirs. The timer chip is set to 140 Hz and the
 * handler at vector 8 moves everything: a hand sweeping round a dial once
 * in four seconds and a ball bouncing in a box. The main loop only draws
 * what the handler last left, once a refresh, so the motion keeps its
 * speed whatever the drawing costs. The BIOS's clock is kept by chaining
 * to its handler at its own 18.2 Hz. Ends on a key. */
#include <conio.h>
#include <dos.h>
#include <math.h>

#define RATE 140
#define DIVISOR (1193182L / RATE)

unsigned char far *screen;
void interrupt (*bios_timer)(void);

/* The handler's state, read by the main loop. */
volatile unsigned long ticks;
volatile int ball_x = 200, ball_y = 60, step_x = 1, step_y = 1;
volatile unsigned hand; /* 0..559: four seconds a turn */
long bios_part;

void interrupt timer(void)
{
    ticks++;
    hand = (hand + 1) % (4 * RATE);
    ball_x += step_x;
    ball_y += step_y;
    if (ball_x <= 184 || ball_x >= 306) step_x = -step_x;
    if (ball_y <= 24 || ball_y >= 172) step_y = -step_y;
    bios_part += DIVISOR;
    if (bios_part >= 65536L) {
        bios_part -= 65536L;
        bios_timer(); /* the BIOS's tick, which also ends the interrupt */
    } else {
        outportb(0x20, 0x20);
    }
}

static void set_timer(unsigned divisor)
{
    disable();
    outportb(0x43, 0x36);
    outportb(0x40, divisor & 0xFF);
    outportb(0x40, divisor >> 8);
    enable();
}

static void pixel(int x, int y, unsigned char c)
{
    if (x >= 0 && x < 320 && y >= 0 && y < 200) screen[y * 320 + x] = c;
}

static void line(int x0, int y0, int x1, int y1, unsigned char c)
{
    int dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1, err = dx - dy, e2;
    for (;;) {
        pixel(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        e2 = 2 * err;
        if (e2 > -dy) { err -= dy; x0 += sx; }
        if (e2 < dx) { err += dx; y0 += sy; }
    }
}

static void box(int x0, int y0, int x1, int y1, unsigned char c)
{
    int x, y;
    for (y = y0; y <= y1; y++)
        for (x = x0; x <= x1; x++) pixel(x, y, c);
}

static void ball(int x, int y, unsigned char c)
{
    int dx, dy;
    for (dy = -5; dy <= 5; dy++)
        for (dx = -5; dx <= 5; dx++)
            if (dx * dx + dy * dy <= 25) pixel(x + dx, y + dy, c);
}

static void wait_retrace(void)
{
    while (inportb(0x3DA) & 8)
        ;
    while (!(inportb(0x3DA) & 8))
        ;
}

int main(void)
{
    union REGS r;
    int i, hx = 80, hy = 100, bx, by, last_tick_mark = -1;
    unsigned h;
    double a;

    r.x.ax = 0x13;
    int86(0x10, &r, &r);
    screen = (unsigned char far *)MK_FP(0xA000, 0);
    box(0, 0, 319, 199, 1);
    box(178, 18, 312, 178, 0);
    for (i = -64; i <= 64; i++) /* the dial's face */
        line(80 - (int)sqrt(64.0 * 64 - i * i), 100 + i, 80 + (int)sqrt(64.0 * 64 - i * i), 100 + i, 0);
    for (i = 0; i < 60; i++) { /* the dial's marks */
        a = i * 6.2831853 / 60;
        line(80 + (int)(62 * sin(a)), 100 - (int)(62 * cos(a)), 80 + (int)((i % 5 ? 58 : 52) * sin(a)),
             100 - (int)((i % 5 ? 58 : 52) * cos(a)), 15);
    }
    bx = ball_x, by = ball_y;

    bios_timer = getvect(8);
    setvect(8, timer);
    set_timer((unsigned)DIVISOR);

    while (!kbhit()) {
        wait_retrace();
        /* What the handler left, taken at once. */
        disable();
        h = hand;
        i = ball_x;
        r.x.bx = ball_y;
        enable();
        line(80, 100, hx, hy, 0);
        ball(bx, by, 0);
        a = h * 6.2831853 / (4 * RATE);
        hx = 80 + (int)(48 * sin(a));
        hy = 100 - (int)(48 * cos(a));
        line(80, 100, hx, hy, 14);
        bx = i, by = r.x.bx;
        ball(bx, by, 12 + (int)(ticks / RATE) % 4);
        if ((int)(h / RATE) != last_tick_mark) { /* a mark lights each second */
            last_tick_mark = h / RATE;
            box(150, 4 + last_tick_mark * 10, 156, 10 + last_tick_mark * 10, 10);
            box(150, 4 + ((last_tick_mark + 3) % 4) * 10, 156, 10 + ((last_tick_mark + 3) % 4) * 10, 1);
        }
    }
    getch();

    set_timer(0);
    setvect(8, bios_timer);
    r.x.ax = 0x03;
    int86(0x10, &r, &r);
    return 0;
}
