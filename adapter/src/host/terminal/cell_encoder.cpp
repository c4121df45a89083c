#include "host/terminal/cell_encoder.h"

#include <cstdio>

namespace vga {

namespace {

constexpr const char *kUpperHalfBlock = "\xE2\x96\x80";   // U+2580

// What the encoder believes the terminal's cursor and pen to be.
class Pen {
public:
    explicit Pen(std::string &out) : out_(out) {}

    void move_to(int row, int col) {
        if (row == row_ && col == col_) return;
        char buf[32];
        if (row == row_ && col > col_ && col_ >= 0) std::snprintf(buf, sizeof buf, "\x1b[%dC", col - col_);
        else std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", row + 1, col + 1);
        out_ += buf;
        row_ = row;
        col_ = col;
    }

    void put(const Cell &c) {
        const bool one_colour = c.top == c.bottom;
        const bool fg_ok = one_colour || (have_fg_ && fg_ == c.top);
        const bool bg_ok = have_bg_ && bg_ == c.bottom;
        if (!fg_ok || !bg_ok) {
            char buf[64];
            int n = std::snprintf(buf, sizeof buf, "\x1b[");
            if (!fg_ok)
                n += std::snprintf(buf + n, sizeof buf - n, "38;2;%u;%u;%u%s", red_of(c.top), green_of(c.top),
                                   blue_of(c.top), bg_ok ? "" : ";");
            if (!bg_ok)
                n += std::snprintf(buf + n, sizeof buf - n, "48;2;%u;%u;%u", red_of(c.bottom), green_of(c.bottom),
                                   blue_of(c.bottom));
            std::snprintf(buf + n, sizeof buf - n, "m");
            out_ += buf;
            if (!fg_ok) fg_ = c.top, have_fg_ = true;
            bg_ = c.bottom, have_bg_ = true;
        }
        out_ += one_colour ? " " : kUpperHalfBlock;
        col_++;
    }

private:
    std::string &out_;
    int row_ = -1, col_ = -1;
    Rgb32 fg_ = 0, bg_ = 0;
    bool have_fg_ = false, have_bg_ = false;
};

}  // namespace

void encode_cells(const Cell *before, const Cell *after, int cols, int rows, std::string &out) {
    const size_t start = out.size();
    out += kSyncBegin;
    const size_t body = out.size();
    Pen pen(out);
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < cols; c++) {
            const size_t i = (size_t)r * cols + c;
            if (before && before[i] == after[i]) continue;
            pen.move_to(r, c);
            pen.put(after[i]);
        }
    }
    if (out.size() == body) out.resize(start);
    else out += kSyncEnd;
}

}  // namespace vga
