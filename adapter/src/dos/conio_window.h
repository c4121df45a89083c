// conio's text window (adapter/dos/vga_dos/text_window.h says what a
// program sees): the state Turbo C keeps beside the screen, and the video
// BIOS calls it is carried out with.
#ifndef VGA_DOS_CONIO_WINDOW_H
#define VGA_DOS_CONIO_WINDOW_H

#include <cstdint>

namespace vga {
namespace conio {

// The window, 0-based screen cells, inclusive; the attribute text is
// written in, and the one normvideo goes back to.
struct TextWindow {
    int left = 0, top = 0, right = 79, bottom = 24;
    uint8_t attribute = 0x07, normal = 0x07;
    int screen_columns = 80, screen_rows = 25;
    int mode = 3, last_mode = 3;
};

// The window, made on first use from the mode the adapter is in and the
// attribute under the cursor, as Turbo C's start-up reads them.
TextWindow &state();
// The mode and the screen's size read again (after a mode set), the window
// all of it.
void reread_screen();

// The program has used the text window in a text mode: conio's output is
// written into cells from then on.
bool in_use();
// Called by every function of the text window.
void used();

bool text_mode(int mode);

// The video BIOS: AH, AL, BX, CX, DX in; the registers back.
struct Answer {
    uint32_t eax, ebx, ecx, edx;
};
Answer video_bios(uint8_t ah, uint8_t al, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0);

// The active page (the BIOS data area's), for the services that take BH.
uint8_t active_page();

// The cursor, 0-based screen cells.
void cursor(int &row, int &column);
void move_cursor(int row, int column);

// Scrolls the rectangle up (lines > 0) or down (lines < 0), blanking in
// `attribute`; 0 lines blanks all of it.
void scroll(int top, int left, int bottom, int right, int lines, uint8_t attribute);

// One character of conio's output at the cursor: controls as Turbo C
// takes them, wrapping and scrolling within the window. `row`, `column`
// are the cursor, kept by the caller between characters.
void put(unsigned char c, int &row, int &column);

}  // namespace conio
}  // namespace vga

#endif
