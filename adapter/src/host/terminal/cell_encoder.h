// Terminal output for a change of picture: only the cells that differ from
// what the terminal shows are written, the whole frame inside synchronized
// output (ESC[?2026h .. ESC[?2026l) so the terminal shows it at once, with no
// tearing; terminals that do not know the mode ignore it.
//
// A cell of two colours is an upper-half block (U+2580) with the upper
// colour as foreground and the lower as background; a cell of one colour is
// a space on that background. The cells' colours are TermColours: 24-bit
// ones are written as SGR 38;2 / 48;2, entries 16..255 of the terminal's
// palette as 38;5 / 48;5, and the first 16 in the forms every colour
// terminal knows (30..37, 90..97, 40..47, 100..107). The cursor is moved
// only where the changed cells are not next to each other.
//
// A terminal of 8 backgrounds (the Linux console) is never given a bright
// one: a bright colour is drawn as a foreground, the cell's lower half as
// the lower half block (U+2584) on the upper colour, a cell of one bright
// colour as the full block (U+2588); a cell of two bright colours shows the
// one whose nearest background is closer as that background.
#ifndef VGA_HOST_TERMINAL_CELL_ENCODER_H
#define VGA_HOST_TERMINAL_CELL_ENCODER_H

#include <string>
#include <vector>

#include "host/terminal/cell_geometry.h"
#include "host/terminal/cell_picture.h"
#include "host/terminal/terminal_colours.h"

namespace vga {

constexpr const char *kSyncBegin = "\x1b[?2026h";
constexpr const char *kSyncEnd = "\x1b[?2026l";

// Appends to `out` what turns the terminal's `before` into `after` (both
// the cells of `area`, row after row), or paints every cell when `before`
// is null; with `surround`, the terminal is first erased to that colour
// (the cells outside the area). Appends nothing when nothing changed.
// Assumes nothing of the cursor or the colours the terminal has when the
// output starts.
void encode_cells(const Cell *before, const Cell *after, const CellLayout &area, std::string &out,
                  const TermColour *surround = nullptr, const DarkBackgrounds *eight = nullptr);
// The same for an area of cols x rows at the terminal's top left.
void encode_cells(const Cell *before, const Cell *after, int cols, int rows, std::string &out);

// One SGR parameter list for a colour, as foreground or background:
// "38;2;R;G;B", "48;5;N", "31", "101" and so on.
void append_sgr_colour(std::string &out, bool foreground, TermColour c);

}  // namespace vga

#endif
