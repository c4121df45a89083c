#include "dos/conio_window.h"

#include <cstring>

#include <vga/adapter.h>

// The declarations programs see, by their path (the DOS headers folder is
// not on the adapter's include path).
#include "../../dos/vga_dos/text_window.h"

// Turbo C's switches: directvideo chose between writing video memory and
// the BIOS (here the BIOS does both); _wscroll lets output scroll the
// window at its last line.
extern "C" {
int directvideo = 1;
int _wscroll = 1;
}

namespace vga {
namespace conio {

namespace {

bool g_made = false;
bool g_in_use = false;
TextWindow g_window;

uint8_t bios_byte(uintptr_t linear) { return *vga_dos_address(linear); }

// The screen's size as the BIOS keeps it: the columns of AH=0x0F, the rows
// less one at 0040:0084 (0 before a VGA BIOS set them: 25 rows).
void read_screen(TextWindow &w) {
    const Answer a = video_bios(0x0F, 0);
    w.mode = (int)(a.eax & 0x7F);
    w.screen_columns = (int)(a.eax >> 8 & 0xFF);
    if (w.screen_columns == 0) w.screen_columns = 80;
    const int rows = bios_byte(0x484) + 1;
    w.screen_rows = rows > 1 ? rows : 25;
    w.left = w.top = 0;
    w.right = w.screen_columns - 1;
    w.bottom = w.screen_rows - 1;
}

}  // namespace

Answer video_bios(uint8_t ah, uint8_t al, uint16_t bx, uint16_t cx, uint16_t dx) {
    VgaIntRegs r;
    std::memset(&r, 0, sizeof r);
    r.eax = (uint32_t)ah << 8 | al;
    r.ebx = bx;
    r.ecx = cx;
    r.edx = dx;
    vga_int(0x10, &r);
    return Answer{r.eax, r.ebx, r.ecx, r.edx};
}

uint8_t active_page() { return bios_byte(0x462); }

bool text_mode(int mode) { return mode <= 3 || mode == 7; }

TextWindow &state() {
    if (!g_made) {
        g_made = true;
        read_screen(g_window);
        g_window.last_mode = g_window.mode;
        if (text_mode(g_window.mode)) {
            const Answer a = video_bios(0x08, 0, (uint16_t)(active_page() << 8));
            const uint8_t under_cursor = (uint8_t)(a.eax >> 8);
            g_window.attribute = g_window.normal = under_cursor ? under_cursor : 0x07;
        }
    }
    return g_window;
}

void reread_screen() { read_screen(state()); }

// The mode asked each time: a program may have set another through the BIOS
// itself, and a new text mode's screen is the window's.
bool in_use() {
    if (!g_in_use) return false;
    TextWindow &w = state();
    const int mode = (int)(video_bios(0x0F, 0).eax & 0x7F);
    if (mode != w.mode) {
        const int previous = w.mode;
        read_screen(w);
        w.last_mode = previous;
    }
    return text_mode(w.mode);
}

void used() {
    state();
    g_in_use = true;
}

void cursor(int &row, int &column) {
    const Answer a = video_bios(0x03, 0, (uint16_t)(active_page() << 8));
    row = (int)(a.edx >> 8 & 0xFF);
    column = (int)(a.edx & 0xFF);
}

void move_cursor(int row, int column) {
    video_bios(0x02, 0, (uint16_t)(active_page() << 8), 0, (uint16_t)(row << 8 | column));
}

void scroll(int top, int left, int bottom, int right, int lines, uint8_t attribute) {
    const uint8_t ah = lines < 0 ? 0x07 : 0x06;
    const int n = lines < 0 ? -lines : lines;
    video_bios(ah, (uint8_t)n, (uint16_t)(attribute << 8), (uint16_t)(top << 8 | left), (uint16_t)(bottom << 8 | right));
}

void put(unsigned char c, int &row, int &column) {
    TextWindow &w = state();
    switch (c) {
    case '\a':
        return;   // the bell: nothing to draw
    case '\b':
        if (column > w.left) column--;
        return;
    case '\n':
        row++;
        break;
    case '\r':
        column = w.left;
        return;
    default:
        move_cursor(row, column);
        video_bios(0x09, c, (uint16_t)(active_page() << 8 | w.attribute), 1);
        if (++column > w.right) {
            column = w.left;
            row++;
        }
        break;
    }
    if (row > w.bottom) {
        if (_wscroll) scroll(w.top, w.left, w.bottom, w.right, 1, w.attribute);
        row = w.bottom;
    }
}

}  // namespace conio
}  // namespace vga

using namespace vga::conio;

extern "C" {

void window(int left, int top, int right, int bottom) {
    used();
    TextWindow &w = state();
    if (left < 1 || top < 1 || right > w.screen_columns || bottom > w.screen_rows || left > right || top > bottom)
        return;
    w.left = left - 1;
    w.top = top - 1;
    w.right = right - 1;
    w.bottom = bottom - 1;
    move_cursor(w.top, w.left);
}

void gotoxy(int x, int y) {
    used();
    const TextWindow &w = state();
    if (x < 1 || y < 1 || x > w.right - w.left + 1 || y > w.bottom - w.top + 1) return;
    move_cursor(w.top + y - 1, w.left + x - 1);
}

int wherex(void) {
    int row, column;
    cursor(row, column);
    return column - state().left + 1;
}

int wherey(void) {
    int row, column;
    cursor(row, column);
    return row - state().top + 1;
}

void clrscr(void) {
    used();
    const TextWindow &w = state();
    scroll(w.top, w.left, w.bottom, w.right, 0, w.attribute);
    move_cursor(w.top, w.left);
}

void clreol(void) {
    used();
    const TextWindow &w = state();
    int row, column;
    cursor(row, column);
    if (column <= w.right) scroll(row, column, row, w.right, 0, w.attribute);
}

// A blank line at the cursor's, the rest of the window down by one.
void insline(void) {
    used();
    const TextWindow &w = state();
    int row, column;
    cursor(row, column);
    scroll(row, w.left, w.bottom, w.right, -1, w.attribute);
}

void delline(void) {
    used();
    const TextWindow &w = state();
    int row, column;
    cursor(row, column);
    scroll(row, w.left, w.bottom, w.right, 1, w.attribute);
}

void textattr(int attribute) {
    used();
    state().attribute = (uint8_t)attribute;
}

// The foreground with its blink bit (BLINK is 128), the background kept.
void textcolor(int colour) {
    used();
    TextWindow &w = state();
    w.attribute = (uint8_t)((w.attribute & 0x70) | (colour & 0x8F));
}

void textbackground(int colour) {
    used();
    TextWindow &w = state();
    w.attribute = (uint8_t)((w.attribute & 0x8F) | ((colour & 0x07) << 4));
}

void highvideo(void) {
    used();
    state().attribute |= 0x08;
}

void lowvideo(void) {
    used();
    state().attribute &= (uint8_t)~0x08;
}

void normvideo(void) {
    used();
    TextWindow &w = state();
    w.attribute = w.normal;
}

// A mode set through the BIOS, C4350 as mode 3 with the 8x8 font (43 rows
// on an EGA, 50 on a VGA); the window the whole new screen, the attribute
// light grey on black.
void textmode(int mode) {
    used();
    TextWindow &w = state();
    const int previous = w.mode;
    if (mode == LASTMODE) mode = w.last_mode;
    if (mode == C4350) {
        video_bios(0x00, 0x03);
        video_bios(0x11, 0x12, 0);
    } else {
        video_bios(0x00, (uint8_t)mode);
    }
    reread_screen();
    w.last_mode = previous;
    w.attribute = w.normal = 0x07;
}

// The cursor's scan lines for the cell height the BIOS keeps (0040:0085):
// none, the whole cell, or its two lines above the last (VGA's 13-14 in
// a 16-line cell, CGA's 6-7 in an 8-line one).
void _setcursortype(int type) {
    used();
    int height = vga_dos_address(0x485)[0];
    if (height < 4 || height > 32) height = 16;
    uint16_t lines;
    if (type == _NOCURSOR) lines = 0x2000;
    else if (type == _SOLIDCURSOR) lines = (uint16_t)(height - 1);
    else lines = height > 8 ? (uint16_t)((height - 3) << 8 | (height - 2)) : (uint16_t)((height - 2) << 8 | (height - 1));
    video_bios(0x01, 0, 0, lines);
}

void gettextinfo(struct text_info *info) {
    const TextWindow &w = state();
    int row, column;
    cursor(row, column);
    info->winleft = (unsigned char)(w.left + 1);
    info->wintop = (unsigned char)(w.top + 1);
    info->winright = (unsigned char)(w.right + 1);
    info->winbottom = (unsigned char)(w.bottom + 1);
    info->attribute = w.attribute;
    info->normattr = w.normal;
    info->currmode = (unsigned char)w.mode;
    info->screenheight = (unsigned char)w.screen_rows;
    info->screenwidth = (unsigned char)w.screen_columns;
    info->curx = (unsigned char)(column - w.left + 1);
    info->cury = (unsigned char)(row - w.top + 1);
}

}  // extern "C"
