#include "host/terminal/cell_encoder.h"

#include <cstdio>
#include <cstring>

namespace vga {

namespace {

constexpr const char *kUpperHalfBlock = "\xE2\x96\x80";   // U+2580
constexpr const char *kLowerHalfBlock = "\xE2\x96\x84";   // U+2584
constexpr const char *kFullBlock = "\xE2\x96\x88";        // U+2588

// How a cell is drawn: a glyph, and the pen colours it shows.
struct Stroke {
    const char *glyph;
    bool uses_fg, uses_bg;
    TermColour fg, bg;
};

// A cell of one colour is a space on it, of two the upper half block.
Stroke stroke_of(const Cell &c) {
    if (c.top == c.bottom) return Stroke{" ", false, true, 0, c.bottom};
    return Stroke{kUpperHalfBlock, true, true, c.top, c.bottom};
}

// The same where bright colours cannot be backgrounds.
Stroke stroke_of(const Cell &c, const DarkBackgrounds &dark) {
    const bool top_bright = DarkBackgrounds::bright(c.top), bottom_bright = DarkBackgrounds::bright(c.bottom);
    if (c.top == c.bottom) return top_bright ? Stroke{kFullBlock, true, false, c.top, 0} : stroke_of(c);
    if (!bottom_bright) return stroke_of(c);
    if (!top_bright) return Stroke{kLowerHalfBlock, true, true, c.bottom, c.top};
    // Both bright: the one that loses least becomes a background.
    if (dark.cost(c.bottom) <= dark.cost(c.top)) return Stroke{kUpperHalfBlock, true, true, c.top, dark.of(c.bottom)};
    return Stroke{kLowerHalfBlock, true, true, c.bottom, dark.of(c.top)};
}

// A number 0..999 in decimal: the colour parts of every changed cell, where
// a formatted print would be most of the encoder's time.
void append_number(std::string &out, unsigned v) {
    if (v >= 100) out += (char)('0' + v / 100);
    if (v >= 10) out += (char)('0' + v / 10 % 10);
    out += (char)('0' + v % 10);
}

// What the encoder believes the terminal's cursor and pen to be.
class Pen {
public:
    Pen(std::string &out, int row0, int col0) : out_(out), row0_(row0), col0_(col0) {}

    void move_to(int row, int col) {
        if (row == row_ && col == col_) return;
        char buf[32];
        if (row == row_ && col > col_ && col_ >= 0) std::snprintf(buf, sizeof buf, "\x1b[%dC", col - col_);
        else std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row0_ + row + 1, col0_ + col + 1);
        out_ += buf;
        row_ = row;
        col_ = col;
    }

    // The background the terminal was erased with.
    void erased_to(TermColour bg) { bg_ = bg, have_bg_ = true; }

    void put(const Stroke &s) {
        const bool fg_ok = !s.uses_fg || (have_fg_ && fg_ == s.fg);
        const bool bg_ok = !s.uses_bg || (have_bg_ && bg_ == s.bg);
        if (!fg_ok || !bg_ok) {
            out_ += "\x1b[";
            if (!fg_ok) append_sgr_colour(out_, true, s.fg);
            if (!fg_ok && !bg_ok) out_ += ';';
            if (!bg_ok) append_sgr_colour(out_, false, s.bg);
            out_ += 'm';
            if (!fg_ok) fg_ = s.fg, have_fg_ = true;
            if (!bg_ok) bg_ = s.bg, have_bg_ = true;
        }
        out_ += s.glyph;
        col_++;
    }

private:
    std::string &out_;
    const int row0_, col0_;
    int row_ = -1, col_ = -1;
    TermColour fg_ = 0, bg_ = 0;
    bool have_fg_ = false, have_bg_ = false;
};

}  // namespace

void append_sgr_colour(std::string &out, bool foreground, TermColour c) {
    if (!is_indexed(c)) {
        out += foreground ? "38;2;" : "48;2;";
        append_number(out, red_of(c));
        out += ';';
        append_number(out, green_of(c));
        out += ';';
        append_number(out, blue_of(c));
    } else if (index_of(c) < 8) {
        append_number(out, (foreground ? 30 : 40) + index_of(c));
    } else if (index_of(c) < 16) {
        append_number(out, (foreground ? 90 : 100) + index_of(c) - 8);
    } else {
        out += foreground ? "38;5;" : "48;5;";
        append_number(out, index_of(c));
    }
}

void encode_cells(const Cell *before, const Cell *after, const CellLayout &area, std::string &out,
                  const TermColour *surround, const DarkBackgrounds *eight) {
    const size_t start = out.size();
    out += kSyncBegin;
    const size_t body = out.size();
    Pen pen(out, area.area_row, area.area_col);
    if (surround) {
        // Erasing fills with the background colour (as xterm, tmux and the
        // Linux console do).
        const TermColour erase = eight ? eight->of(*surround) : *surround;
        out += "\x1b[";
        append_sgr_colour(out, false, erase);
        out += "m\x1b[2J";
        pen.erased_to(erase);
    }
    for (int r = 0; r < area.rows; r++) {
        const size_t row = (size_t)r * area.cols;
        // Most rows of most frames are as they were: one compare each.
        if (before && std::memcmp(before + row, after + row, area.cols * sizeof(Cell)) == 0) continue;
        for (int c = 0; c < area.cols; c++) {
            const size_t i = row + c;
            if (before && before[i] == after[i]) continue;
            pen.move_to(r, c);
            pen.put(eight ? stroke_of(after[i], *eight) : stroke_of(after[i]));
        }
    }
    if (out.size() == body) out.resize(start);
    else out += kSyncEnd;
}

void encode_cells(const Cell *before, const Cell *after, int cols, int rows, std::string &out) {
    CellLayout area;
    area.cols = area.term_cols = cols;
    area.rows = area.term_rows = rows;
    encode_cells(before, after, area, out);
}

}  // namespace vga
