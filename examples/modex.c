/* MODEX.C: 320x240 Mode X as the games of the early 1990s drew it.
 *
 * Mode 0x13 unchained, the CRTC's vertical timing for 480 lines (square
 * pixels, 59.71 refreshes a second). Three pages of a play field 336 pixels
 * wide: one shown, one waiting for the next vertical sync, one being drawn,
 * each flipped in by the start address. The field scrolls a pixel a frame:
 * the page is drawn at a multiple of 16 pixels, the start address steps a
 * byte (4 pixels) and the pel panning the rest. Below the split (line
 * compare) a status bar from offset 0 of video memory, which neither the
 * start address nor the panning (AR10 bit 5) moves. Ends on a key. */
#include <conio.h>
#include <dos.h>

#define SCREEN_W 320
#define SCREEN_H 240
#define BAR_H 24
#define FIELD_H (SCREEN_H - BAR_H)
#define ROW_BYTES 84 /* 336 pixels: the screen and the 16 the scroll moves through */
#define BAR_BYTES (ROW_BYTES * BAR_H)
#define PAGE_BYTES (ROW_BYTES * FIELD_H)

unsigned char far *vga = (unsigned char far *)0xA0000000L;
unsigned char far *font = (unsigned char far *)0xF000FA6EL; /* the BIOS's 8x8 characters */

unsigned page_base[3] = {BAR_BYTES, BAR_BYTES + PAGE_BYTES, BAR_BYTES + 2 * PAGE_BYTES};

void set_mode(unsigned char mode)
{
    union REGS r;
    r.h.ah = 0;
    r.h.al = mode;
    int86(0x10, &r, &r);
}

void mode_x(void)
{
    static const unsigned short crtc[] = {0x0D06, 0x3E07, 0x4109, 0xEA10, 0xAC11, 0xDF12,
                                          0x0014, 0xE715, 0x0616, 0xE317};
    int i;
    set_mode(0x13);
    outport(0x3C4, 0x0604);     /* chain-4 off */
    outport(0x3C4, 0x0100);     /* synchronous reset while the clock changes */
    outportb(0x3C2, 0xE3);      /* 480 lines' sync polarity */
    outport(0x3C4, 0x0300);
    outportb(0x3D4, 0x11);      /* CR00-07 writable */
    outportb(0x3D5, inportb(0x3D5) & 0x7F);
    for (i = 0; i < 10; i++) outport(0x3D4, crtc[i]);
    outport(0x3D4, (ROW_BYTES / 2) << 8 | 0x13);   /* the row's step, in words */
    outport(0x3C4, 0x0F02);
    for (i = 0; i < 16384; i++) ((unsigned int far *)vga)[i] = 0;   /* four planes at a time */
}

/* Line compare: the split after scan line 2 * FIELD_H - 1 (480-line units),
 * its bits 8 and 9 in CR07 and CR09. */
void split(unsigned line)
{
    outport(0x3D4, (line & 0xFF) << 8 | 0x18);
    outportb(0x3D4, 0x07);
    outportb(0x3D5, (inportb(0x3D5) & ~0x10) | ((line >> 4) & 0x10));
    outportb(0x3D4, 0x09);
    outportb(0x3D5, (inportb(0x3D5) & ~0x40) | ((line >> 3) & 0x40));
}

void attribute(unsigned char index, unsigned char value)
{
    inportb(0x3DA);             /* the flip-flop to the index */
    outportb(0x3C0, index | 0x20);
    outportb(0x3C0, value);
}

void palette(void)
{
    int i;
    outportb(0x3C8, 0);
    for (i = 0; i < 256; i++) {
        unsigned char r, g, b;
        if (i < 64) { r = 8 + i / 3; g = 20 + i / 2; b = 40 + i / 3; }        /* sky */
        else if (i < 128) { r = 10 + (i - 64) / 4; g = 24 + (i - 64) / 3; b = 8; } /* hills */
        else if (i < 192) { r = 30 + (i - 128) / 3; g = 18 + (i - 128) / 4; b = 10; } /* columns */
        else { r = g = b = (unsigned char)((i - 192) / 2 + 16); }              /* bar, ball */
        outportb(0x3C9, r);
        outportb(0x3C9, g);
        outportb(0x3C9, b);
    }
}

/* A character of the BIOS's font into the status bar, 8x8 at (x, y). */
void bar_char(int x, int y, char c, unsigned char colour)
{
    int row, bit;
    for (row = 0; row < 8; row++) {
        unsigned char bits = font[(unsigned char)c * 8 + row];
        for (bit = 0; bit < 8; bit++) {
            int px = x + bit;
            outport(0x3C4, (0x100 << (px & 3)) | 0x02);
            vga[(y + row) * ROW_BYTES + (px >> 2)] = (bits & (0x80 >> bit)) ? colour : 200;
        }
    }
}

void bar_text(int x, int y, const char *s, unsigned char colour)
{
    for (; *s; s++, x += 8) bar_char(x, y, *s, colour);
}

void draw_bar(void)
{
    unsigned o;
    outport(0x3C4, 0x0F02);
    for (o = 0; o < BAR_BYTES; o++) vga[o] = (o < ROW_BYTES || o >= BAR_BYTES - ROW_BYTES) ? 250 : 200;
    bar_text(8, 8, "MODE X 320X240  PAGE", 255);
}

int ground(int wx) /* the hills' height at world column wx */
{
    int a = wx % 160, b = wx % 96;
    a = a < 80 ? a : 160 - a;
    b = b < 48 ? b : 96 - b;
    return FIELD_H - 40 - a / 2 - b / 3;
}

/* The page drawn at world column wx (a multiple of 16), a plane at a time
 * as Mode X wants it: the field, then the ball at the page's column bx. */
void draw_page(unsigned base, int wx, int bx, int by)
{
    int plane, x, y;
    for (plane = 0; plane < 4; plane++) {
        outport(0x3C4, (0x100 << plane) | 0x02);
        for (x = plane; x < ROW_BYTES * 4; x += 4) {
            int w = wx + x, top = ground(w);
            int column = (w % 128) < 12;
            unsigned char far *p = vga + base + (x >> 2);
            for (y = 0; y < FIELD_H; y++, p += ROW_BYTES) {
                unsigned char c;
                if (column && y > 40) c = (unsigned char)(128 + (w % 128) * 5);
                else if (y >= top) c = (unsigned char)(64 + ((y - top) / 3) % 64);
                else c = (unsigned char)(y * 64 / FIELD_H);
                *p = c;
            }
        }
    }
    /* The ball, 16 pixels across, where the screen shows it. */
    for (y = -8; y < 8; y++)
        for (x = -8; x < 8; x++) {
            int sx, sy;
            if (x * x + y * y > 60) continue;
            sx = bx + x;
            sy = by + y;
            outport(0x3C4, (0x100 << (sx & 3)) | 0x02);
            vga[base + sy * ROW_BYTES + (sx >> 2)] = (unsigned char)(224 + (x + y + 16) / 2);
        }
}

/* The page goes in at the next vertical sync: written while the display
 * is on, the start address is latched at the sync, the pel panning set in
 * the retrace that follows. */
void show(unsigned start, int pan)
{
    while (inportb(0x3DA) & 0x01) {
    }
    outport(0x3D4, (start & 0xFF00) | 0x0C);
    outport(0x3D4, (start << 8) | 0x0D);
    while (!(inportb(0x3DA) & 0x08)) {
    }
    attribute(0x13, (unsigned char)(pan * 2));
}

int main(void)
{
    int frame, drawn = 0, ball_y = 40, ball_v = 0;
    char digit[2] = "0";

    mode_x();
    palette();
    attribute(0x10, 0x41 | 0x20); /* graphics, 256 colours, the split not panned */
    split(2 * FIELD_H - 1);
    draw_bar();
    for (frame = 0; !kbhit(); frame++) {
        int scroll = frame;   /* a pixel a frame */
        int wx = scroll & ~15, fine = scroll & 15;
        ball_v += 1;
        ball_y += ball_v / 2;
        if (ball_y > 150) { ball_y = 150; ball_v = -ball_v + 2; }
        draw_page(page_base[drawn], wx, 160 + fine, ball_y);   /* the ball stays where the screen is */
        show(page_base[drawn] + fine / 4, fine & 3);
        digit[0] = (char)('0' + drawn);
        bar_text(8 + 8 * 21, 8, digit, 255);
        drawn = (drawn + 1) % 3;
    }
    getch();
    set_mode(0x03);
    return 0;
}
