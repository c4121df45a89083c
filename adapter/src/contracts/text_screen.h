// What a text mode shows, as characters: for the displays that draw text as
// text (a terminal's own character cells) rather than as the pixels a VGA
// scans from it.
//
// The monitor fills it from the video memory and the registers at each
// refresh of a text mode, beside the picture's pixels (which every display
// and recorder can show as they show any picture); in a graphics mode a
// picture carries none. The characters and attributes are the page the
// CRTC shows (its start address), row after row; the colours are the 16
// an attribute's nibbles name, through the attribute palette and the DAC,
// as the monitor shows them.
#ifndef VGA_CONTRACTS_TEXT_SCREEN_H
#define VGA_CONTRACTS_TEXT_SCREEN_H

#include <cstdint>

namespace vga {

// Room for every text mode a VGA shows (132 columns and 60 rows at most).
constexpr int kMaxTextColumns = 132;
constexpr int kMaxTextRows = 60;

struct TextCell {
    uint8_t character = ' ';   // code page 437
    uint8_t attribute = 0x07;  // background in bits 4-7, foreground in bits 0-3
    bool operator==(const TextCell &o) const { return character == o.character && attribute == o.attribute; }
    bool operator!=(const TextCell &o) const { return !(*this == o); }
};

struct TextScreen {
    int columns = 80, rows = 25;
    TextCell cells[kMaxTextColumns * kMaxTextRows];   // columns x rows of them, row after row

    // The cursor: where it is, whether it shows (the CRTC can move it off
    // the screen or switch it off) and its scan lines within a cell
    // (start > end: hidden, as on a VGA).
    int cursor_row = 0, cursor_column = 0;
    bool cursor_shown = true;
    int cursor_start = 13, cursor_end = 14;
    int cell_height = 16;

    // Bit 7 of an attribute: blinking characters (true, the BIOS's default)
    // or a bright background (false, after int 10h AX=0x1003 BL=0).
    bool blink_enabled = true;
    // This refresh's phase of the blink: blinking characters are drawn
    // (true) or shown as background only (false); 16 refreshes each.
    bool blink_visible = true;

    // The 16 colours of the attribute nibbles as shown, 8 bits a channel.
    uint8_t colours[16][3] = {};

    const TextCell &cell(int row, int column) const { return cells[row * columns + column]; }
    TextCell &cell(int row, int column) { return cells[row * columns + column]; }
};

}  // namespace vga

#endif
