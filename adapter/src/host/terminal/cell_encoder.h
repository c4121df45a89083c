// Terminal output for a change of picture: only the cells that differ from
// what the terminal shows are written, the whole frame inside synchronized
// output (ESC[?2026h .. ESC[?2026l) so the terminal shows it at once, with no
// tearing; terminals that do not know the mode ignore it.
//
// A cell of two colours is an upper-half block (U+2580) with the upper
// colour as foreground and the lower as background; a cell of one colour is
// a space on that background. Colours are 24-bit SGR; the cursor is moved
// only where the changed cells are not next to each other.
#ifndef VGA_HOST_TERMINAL_CELL_ENCODER_H
#define VGA_HOST_TERMINAL_CELL_ENCODER_H

#include <string>
#include <vector>

#include "host/terminal/cell_picture.h"

namespace vga {

constexpr const char *kSyncBegin = "\x1b[?2026h";
constexpr const char *kSyncEnd = "\x1b[?2026l";

// Appends to `out` what turns the terminal's `before` into `after` (both
// `cols` * `rows` cells), or paints every cell when `before` is null.
// Appends nothing when nothing changed. Assumes nothing of the cursor or
// the colours the terminal has when the output starts.
void encode_cells(const Cell *before, const Cell *after, int cols, int rows, std::string &out);

}  // namespace vga

#endif
