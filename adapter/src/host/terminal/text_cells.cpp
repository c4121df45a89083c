#include "host/terminal/text_cells.h"

#include <algorithm>
#include <cstdio>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/cp437.h"

namespace vga {

namespace {

bool blank(uint8_t c) { return c == 0x00 || c == 0x20 || c == 0xFF; }

// The scan lines the CRTC's cursor covers as the terminal's cursor: hidden
// when start is past end or past the cell; a block when it reaches the
// cell's upper half, else an underline.
CursorShape shape_of(const TextScreen &s) {
    if (!s.cursor_shown || s.cursor_start > s.cursor_end || s.cursor_start >= s.cell_height) return CursorShape::Hidden;
    return s.cursor_start < s.cell_height / 2 ? CursorShape::Block : CursorShape::Underline;
}

// The pen's colours as the terminal has them, to leave out what it has.
class TextPen {
public:
    explicit TextPen(std::string &out) : out_(out) {}

    void move_to(int row, int col) {
        if (row == row_ && col == col_) return;
        char buf[32];
        std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row + 1, col + 1);
        out_ += buf;
        row_ = row, col_ = col;
    }

    void put(const TextLook &look) {
        const bool space = blank(look.character);
        const bool fg_ok = space || (have_fg_ && fg_ == look.fg);
        const bool bg_ok = have_bg_ && bg_ == look.bg;
        if (!fg_ok || !bg_ok) {
            out_ += "\x1b[";
            if (!fg_ok) append_sgr_colour(out_, true, look.fg);
            if (!fg_ok && !bg_ok) out_ += ';';
            if (!bg_ok) append_sgr_colour(out_, false, look.bg);
            out_ += 'm';
            if (!fg_ok) fg_ = look.fg, have_fg_ = true;
            if (!bg_ok) bg_ = look.bg, have_bg_ = true;
        }
        out_ += space ? " " : cp437_utf8(look.character);
        col_++;
    }

private:
    std::string &out_;
    int row_ = -1, col_ = -1;
    TermColour fg_ = 0, bg_ = 0;
    bool have_fg_ = false, have_bg_ = false;
};

}  // namespace

void look_at_text(const TextScreen &s, int term_cols, int term_rows, ColourMapper &colours, TextView &view) {
    const int columns = std::clamp(s.columns, 0, kMaxTextColumns), rows = std::clamp(s.rows, 0, kMaxTextRows);
    view.columns = std::min(columns, std::max(term_cols, 1));
    view.rows = std::min(rows, std::max(term_rows, 1));
    view.clipped = view.columns < columns || view.rows < rows;
    view.cells.resize((size_t)view.columns * view.rows);
    TermColour mapped[16];
    for (int i = 0; i < 16; i++) mapped[i] = colours.map(rgb32(s.colours[i][0], s.colours[i][1], s.colours[i][2]));
    for (int r = 0; r < view.rows; r++)
        for (int c = 0; c < view.columns; c++) {
            const TextCell &cell = s.cells[r * columns + c];
            const bool blinking = s.blink_enabled && (cell.attribute & 0x80);
            TextLook &look = view.cells[(size_t)r * view.columns + c];
            look.bg = mapped[blinking ? (cell.attribute >> 4 & 7) : cell.attribute >> 4];
            look.fg = mapped[cell.attribute & 15];
            look.character = blinking && !s.blink_visible ? ' ' : cell.character;
            // A blank cell shows its background only: its foreground is no
            // change worth writing.
            if (blank(look.character)) look.character = ' ', look.fg = look.bg;
        }
    view.cursor.shape = shape_of(s);
    view.cursor.row = s.cursor_row;
    view.cursor.column = s.cursor_column;
    if (s.cursor_row < 0 || s.cursor_row >= view.rows || s.cursor_column < 0 || s.cursor_column >= view.columns)
        view.cursor.shape = CursorShape::Hidden;
}

void encode_text(const TextView *before, const TextView &after, bool shapes, std::string &out,
                 const DarkBackgrounds *eight) {
    if (before && (before->columns != after.columns || before->rows != after.rows)) before = nullptr;
    const size_t start = out.size();
    out += kSyncBegin;
    const size_t body = out.size();
    if (!before) out += "\x1b[0m\x1b[2J";
    TextPen pen(out);
    for (int r = 0; r < after.rows; r++)
        for (int c = 0; c < after.columns; c++) {
            const size_t i = (size_t)r * after.columns + c;
            if (before && before->cells[i] == after.cells[i]) continue;
            TextLook look = after.cells[i];
            if (eight) look.bg = eight->of(look.bg);
            pen.move_to(r, c);
            pen.put(look);
        }
    const TextCursor &cursor = after.cursor;
    const bool cursor_moved = !before || cursor != before->cursor;
    if (out.size() == body && !cursor_moved) {
        out.resize(start);
        return;
    }
    // The cursor goes last, to where the screen's cursor is, whatever the
    // cells' writing did to it.
    if (cursor.shape == CursorShape::Hidden) {
        out += "\x1b[?25l";
    } else {
        char buf[32];
        std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", cursor.row + 1, cursor.column + 1);
        out += buf;
        if (shapes && (!before || before->cursor.shape != cursor.shape))
            out += cursor.shape == CursorShape::Block ? "\x1b[1 q" : "\x1b[3 q";
        out += "\x1b[?25h";
    }
    out += kSyncEnd;
}

}  // namespace vga
