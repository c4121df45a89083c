// A text screen as the terminal's own character cells: each character in
// its Unicode form (cp437.h) with the foreground and background its
// attribute names, in the terminal's colours (terminal_colours.h); the
// text mode's cursor as the terminal's cursor.
//
// The screen sits at the terminal's top left, one character a cell. A
// terminal smaller than the screen shows its top left part (the display
// says so once); a larger one is erased around it.
//
// Blinking characters (attribute bit 7 while blinking is on) follow the
// adapter's own phase: in its off half they are drawn as their background,
// so the terminal's own blink, which terminals show at rates of their own
// or not at all, is never asked for. The cursor is placed, shown or hidden
// after every frame; its shape (DECSCUSR: a blinking block or underline, as
// the scan lines it covers) only where the terminal knows the sequence.
#ifndef VGA_HOST_TERMINAL_TEXT_CELLS_H
#define VGA_HOST_TERMINAL_TEXT_CELLS_H

#include <cstdint>
#include <string>
#include <vector>

#include "contracts/text_screen.h"
#include "host/terminal/terminal_colours.h"

namespace vga {

// One character cell as the terminal shows it.
struct TextLook {
    uint8_t character;   // code page 437; a blank one is a space
    TermColour fg, bg;
    bool operator==(const TextLook &o) const { return character == o.character && fg == o.fg && bg == o.bg; }
    bool operator!=(const TextLook &o) const { return !(*this == o); }
};

// The cursor as the terminal is told it.
enum class CursorShape { Hidden, Underline, Block };
struct TextCursor {
    CursorShape shape = CursorShape::Hidden;
    int row = 0, column = 0;
    bool operator==(const TextCursor &o) const { return shape == o.shape && row == o.row && column == o.column; }
    bool operator!=(const TextCursor &o) const { return !(*this == o); }
};

// What the terminal is to show of a text screen.
struct TextView {
    int columns = 0, rows = 0;   // of the screen that fit the terminal
    bool clipped = false;        // the screen was larger than the terminal
    std::vector<TextLook> cells; // columns x rows, row after row
    TextCursor cursor;
};

// The view of `screen` in a terminal of `term_cols` x `term_rows`.
void look_at_text(const TextScreen &screen, int term_cols, int term_rows, ColourMapper &colours, TextView &view);

// Appends to `out` what turns the terminal's `before` into `after`, or
// paints it all (erasing the terminal first) when `before` is null or of
// another size. `shapes`: the terminal knows DECSCUSR.
void encode_text(const TextView *before, const TextView &after, bool shapes, std::string &out,
                 const DarkBackgrounds *eight = nullptr);

}  // namespace vga

#endif
