// Terminal screens as tests see them: a grid of cells, each with a glyph
// and 24-bit colours, read back from a terminal's byte stream (a minimal
// VT interpreter that knows what the terminal display writes) or from a
// tmux pane captured with its escapes.
#ifndef TESTS_SUPPORT_TERM_CELLS_H
#define TESTS_SUPPORT_TERM_CELLS_H

#include <string>
#include <vector>

#include "support/gif_frames.h"   // Rgb

struct TermCell {
    // How a colour was given: SGR 38;2 (24-bit), 38;5 (256 colours) or one
    // of the 16-colour forms (30..37, 90..97 and their backgrounds).
    enum class Form { Direct, Indexed, Sixteen };

    std::string glyph = " ";
    Rgb fg{0, 0, 0}, bg{0, 0, 0};
    bool fg_default = true, bg_default = true;
    Form fg_form = Form::Direct, bg_form = Form::Direct;

    // The colours of the cell's upper and lower half as a person sees them
    // (a space, the upper or lower half block, or the full block).
    Rgb top() const;
    Rgb bottom() const;
};

class TermScreen {
public:
    TermScreen(int cols, int rows) : cols_(cols), rows_(rows), cells_((size_t)cols * rows) {}

    // Interprets `bytes`: cursor moves (CUP, CUF), SGR colours, the cursor
    // shown or hidden (DECTCEM) and its shape (DECSCUSR), other DEC modes
    // (ignored) and printable UTF-8. Anything else is noted in errors().
    void feed(const std::string &bytes);

    const TermCell &at(int col, int row) const { return cells_[(size_t)row * cols_ + col]; }
    TermCell &at(int col, int row) { return cells_[(size_t)row * cols_ + col]; }
    int cols() const { return cols_; }
    int rows() const { return rows_; }
    const std::vector<std::string> &errors() const { return errors_; }
    int glyphs_written() const { return glyphs_written_; }
    // Where the next glyph goes, whether the cursor shows, and the last
    // DECSCUSR asked for (-1 before any).
    int cursor_col() const { return col_; }
    int cursor_row() const { return row_; }
    bool cursor_shown() const { return cursor_shown_; }
    int cursor_style() const { return cursor_style_; }
    // Backgrounds asked for among the bright entries (SGR 100..107, 48;5;8..15),
    // which the Linux console shows dark.
    int bright_backgrounds() const { return bright_backgrounds_; }

private:
    void sgr(const std::vector<int> &params);

    int cols_, rows_;
    std::vector<TermCell> cells_;
    int col_ = 0, row_ = 0;
    TermCell pen_;
    std::vector<std::string> errors_;
    int glyphs_written_ = 0;
    int bright_backgrounds_ = 0;
    bool cursor_shown_ = true;
    int cursor_style_ = -1;
};

// The colour of a terminal's palette entry n: xterm's 6x6x6 cube and grey
// ramp from 16 on, the VGA text colours below.
Rgb xterm_palette(int n);

// A pane captured with `tmux capture-pane -e -N -p`: one row per line.
std::vector<std::vector<TermCell>> parse_captured_pane(const std::string &captured);

#endif
