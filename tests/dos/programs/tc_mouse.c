/* MOUSE.C: a Turbo C program's mouse, through int 33h.
 *
 * Resets the driver, shows its cursor and installs an event handler for
 * motion and left presses (ES:DX the handler, as FP_SEG and FP_OFF give
 * it; the handler reads the event from the pseudo-registers). Then, once a
 * refresh, paints the pixel under the mouse in yellow while the left button
 * is held, until the right button is pressed. It says what the driver and
 * the handler told it, and what video memory holds under the cursor's
 * white inside: the program's own pixels, never the cursor. */
#include <conio.h>
#include <dos.h>
#include <stdio.h>

static volatile int handler_presses, handler_moves;
static volatile unsigned handler_x, handler_y, handler_buttons;

static void far on_mouse(void)
{
    unsigned events = _AX;
    if (events & 0x02) handler_presses++;
    if (events & 0x01) handler_moves++;
    handler_x = _CX;
    handler_y = _DX;
    handler_buttons = _BX;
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
    unsigned char *screen = (unsigned char *)0xA0000;
    union REGS r;
    struct SREGS s;
    unsigned buttons, presses, press_x, press_y, cursor_x, cursor_y;
    int mickeys_x, mickeys_y, under;

    r.x.ax = 0x0013;
    int86(0x10, &r, &r);
    r.x.ax = 0x0000;
    int86(0x33, &r, &r);
    if (r.x.ax != 0xFFFF) {
        printf("no mouse driver\n");
        return 1;
    }
    buttons = r.x.bx;
    r.x.ax = 0x0001;
    int86(0x33, &r, &r);
    segread(&s);
    r.x.ax = 0x000C;
    r.x.cx = 0x0003;
    r.x.dx = FP_OFF(on_mouse);
    s.es = FP_SEG(on_mouse);
    int86x(0x33, &r, &r, &s);

    for (;;) {
        r.x.ax = 0x0003;
        int86(0x33, &r, &r);
        if (r.x.bx & 2) break;
        if (r.x.bx & 1) screen[r.x.dx * 320u + r.x.cx / 2] = 14;
        retrace();
    }
    cursor_x = r.x.cx;
    cursor_y = r.x.dx;
    retrace();
    retrace();
    under = screen[(cursor_y + 3) * 320u + cursor_x / 2 + 1];

    r.x.ax = 0x0005;
    r.x.bx = 0;
    int86(0x33, &r, &r);
    presses = r.x.bx;
    press_x = r.x.cx;
    press_y = r.x.dx;
    r.x.ax = 0x000B;
    int86(0x33, &r, &r);
    mickeys_x = (short)r.x.cx;
    mickeys_y = (short)r.x.dx;

    r.x.ax = 0x0003;
    int86(0x10, &r, &r);
    printf("%u buttons; left pressed %u at %u,%u; mickeys %d,%d; handler %d presses %d moves, last %u,%u buttons %u; "
           "under the cursor %d\n",
           buttons, presses, press_x, press_y, mickeys_x, mickeys_y, handler_presses, handler_moves, handler_x,
           handler_y, handler_buttons, under);
    return 0;
}
