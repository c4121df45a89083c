#include "support/term_cells.h"

#include <cstdlib>

namespace {

const char *const kUpperHalf = "\xE2\x96\x80";
const char *const kLowerHalf = "\xE2\x96\x84";
const char *const kFullBlock = "\xE2\x96\x88";

size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    return 4;
}

std::vector<int> numbers(const std::string &s) {
    std::vector<int> out;
    std::string cur;
    for (char c : s) {
        if (c == ';') {
            out.push_back(cur.empty() ? 0 : std::atoi(cur.c_str()));
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur.empty() ? 0 : std::atoi(cur.c_str()));
    return out;
}

// The colours of `params` applied to `pen`; `bright_backgrounds` counts the
// backgrounds asked for among palette entries 8..15.
void apply_sgr(TermCell &pen, const std::vector<int> &p, int *bright_backgrounds = nullptr) {
    auto set = [&](bool fg, const Rgb &c, TermCell::Form form) {
        if (fg) pen.fg = c, pen.fg_default = false, pen.fg_form = form;
        else pen.bg = c, pen.bg_default = false, pen.bg_form = form;
    };
    auto count_bright = [&](bool fg, int entry) {
        if (!fg && entry >= 8 && entry < 16 && bright_backgrounds) ++*bright_backgrounds;
    };
    for (size_t i = 0; i < p.size(); i++) {
        if (p[i] == 0) {
            pen.fg_default = pen.bg_default = true;
        } else if ((p[i] == 38 || p[i] == 48) && i + 4 < p.size() && p[i + 1] == 2) {
            set(p[i] == 38, Rgb{(uint8_t)p[i + 2], (uint8_t)p[i + 3], (uint8_t)p[i + 4]}, TermCell::Form::Direct);
            i += 4;
        } else if ((p[i] == 38 || p[i] == 48) && i + 2 < p.size() && p[i + 1] == 5) {
            set(p[i] == 38, xterm_palette(p[i + 2]), p[i + 2] < 16 ? TermCell::Form::Sixteen : TermCell::Form::Indexed);
            count_bright(p[i] == 38, p[i + 2]);
            i += 2;
        } else if ((p[i] >= 30 && p[i] <= 37) || (p[i] >= 40 && p[i] <= 47)) {
            set(p[i] < 40, xterm_palette(p[i] % 10), TermCell::Form::Sixteen);
        } else if ((p[i] >= 90 && p[i] <= 97) || (p[i] >= 100 && p[i] <= 107)) {
            set(p[i] < 100, xterm_palette(8 + p[i] % 10), TermCell::Form::Sixteen);
            count_bright(p[i] < 100, 8 + p[i] % 10);
        } else if (p[i] == 39) {
            pen.fg_default = true;
        } else if (p[i] == 49) {
            pen.bg_default = true;
        }
    }
}

}  // namespace

Rgb xterm_palette(int n) {
    // The first 16 as the VGA text colours (the Linux console's).
    static const Rgb sixteen[16] = {{0, 0, 0},      {170, 0, 0},    {0, 170, 0},    {170, 85, 0},
                                    {0, 0, 170},    {170, 0, 170},  {0, 170, 170},  {170, 170, 170},
                                    {85, 85, 85},   {255, 85, 85},  {85, 255, 85},  {255, 255, 85},
                                    {85, 85, 255},  {255, 85, 255}, {85, 255, 255}, {255, 255, 255}};
    if (n < 16) return sixteen[n];
    if (n >= 232) {
        const uint8_t v = (uint8_t)(8 + 10 * (n - 232));
        return Rgb{v, v, v};
    }
    static const uint8_t levels[6] = {0, 95, 135, 175, 215, 255};
    const int i = n - 16;
    return Rgb{levels[i / 36], levels[i / 6 % 6], levels[i % 6]};
}

Rgb TermCell::top() const { return glyph == kUpperHalf || glyph == kFullBlock ? fg : bg; }
Rgb TermCell::bottom() const { return glyph == kLowerHalf || glyph == kFullBlock ? fg : bg; }

void TermScreen::sgr(const std::vector<int> &params) { apply_sgr(pen_, params, &bright_backgrounds_); }

void TermScreen::feed(const std::string &b) {
    for (size_t i = 0; i < b.size();) {
        const unsigned char c = (unsigned char)b[i];
        if (c == 0x1B && i + 1 < b.size() && b[i + 1] == '[') {
            size_t j = i + 2;
            while (j < b.size() && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';' || b[j] == '?' || b[j] == ' ')) j++;
            if (j >= b.size()) {
                errors_.push_back("escape cut short");
                return;
            }
            const std::string params = b.substr(i + 2, j - i - 2);
            const char final = b[j];
            const bool dec = !params.empty() && params[0] == '?';
            if (dec && params == "?25" && (final == 'h' || final == 'l')) {
                cursor_shown_ = final == 'h';
            } else if (dec && (final == 'h' || final == 'l')) {
                // other modes: nothing to draw
            } else if (final == 'q' && !params.empty() && params.back() == ' ') {
                cursor_style_ = std::atoi(params.c_str());
            } else if (final == 'H') {
                const std::vector<int> n = numbers(params);
                row_ = (n.size() > 0 && n[0] ? n[0] : 1) - 1;
                col_ = (n.size() > 1 && n[1] ? n[1] : 1) - 1;
            } else if (final == 'C') {
                col_ += params.empty() ? 1 : std::atoi(params.c_str());
            } else if (final == 'm') {
                sgr(numbers(params));
            } else if (final == 'J' && params == "2") {
                for (TermCell &cell : cells_) cell = TermCell{" ", pen_.fg, pen_.bg, pen_.fg_default, pen_.bg_default};
            } else {
                errors_.push_back("unknown sequence ESC[" + params + final);
            }
            i = j + 1;
            continue;
        }
        if (c < 0x20) {
            errors_.push_back("control byte " + std::to_string(c));
            i++;
            continue;
        }
        const size_t n = utf8_length(c);
        if (row_ < 0 || row_ >= rows_ || col_ < 0 || col_ >= cols_) {
            errors_.push_back("glyph written off the screen at " + std::to_string(col_) + "," + std::to_string(row_));
        } else {
            TermCell &cell = at(col_, row_);
            cell = pen_;
            cell.glyph = b.substr(i, n);
            glyphs_written_++;
        }
        col_++;
        i += n;
    }
}

std::vector<std::vector<TermCell>> parse_captured_pane(const std::string &captured) {
    std::vector<std::vector<TermCell>> rows;
    TermCell pen;   // tmux writes only the changes, from line to line too
    size_t start = 0;
    while (start <= captured.size()) {
        size_t end = captured.find('\n', start);
        if (end == std::string::npos) end = captured.size();
        const std::string line = captured.substr(start, end - start);
        std::vector<TermCell> row;
        for (size_t i = 0; i < line.size();) {
            if (line[i] == 0x1B && i + 1 < line.size() && line[i + 1] == '[') {
                size_t j = i + 2;
                while (j < line.size() && ((line[j] >= '0' && line[j] <= '9') || line[j] == ';')) j++;
                if (j < line.size() && line[j] == 'm') apply_sgr(pen, numbers(line.substr(i + 2, j - i - 2)));
                i = j + 1;
                continue;
            }
            const size_t n = utf8_length((unsigned char)line[i]);
            TermCell cell = pen;
            cell.glyph = line.substr(i, n);
            row.push_back(cell);
            i += n;
        }
        rows.push_back(row);
        if (end == captured.size()) break;
        start = end + 1;
    }
    return rows;
}
