#include "host/terminal/sixel_encoder.h"

#include <algorithm>

namespace vga {

namespace {

void append_number(std::string &out, unsigned n) {
    char digits[10];
    int k = 0;
    do {
        digits[k++] = (char)('0' + n % 10);
        n /= 10;
    } while (n);
    while (k) out += digits[--k];
}

// `n` columns of one sixel character.
void append_run(std::string &out, char c, unsigned n) {
    if (n > 3) {
        out += '!';
        append_number(out, n);
        out += c;
    } else {
        out.append(n, c);
    }
}

// One register's six bits in one column of a band.
struct Mark {
    uint16_t reg;
    uint8_t bits;
    uint32_t x;
};

}  // namespace

void encode_sixel(const uint16_t *registers, int width, int height, const std::vector<Rgb32> &colours,
                  std::string &out) {
    if (width <= 0 || height <= 0) return;
    const size_t count = colours.size();
    // Which registers the image uses: only those are defined.
    std::vector<uint32_t> used(count + 1, 0);
    for (size_t i = 0; i < (size_t)width * (size_t)height; i++) used[registers[i]] = 1;

    out += "\x1bP0;1;0q\"1;1;";   // pixels left unset keep what is under them; 1:1 pixels
    append_number(out, (unsigned)width);
    out += ';';
    append_number(out, (unsigned)height);
    for (size_t r = 0; r < count; r++) {
        if (!used[r]) continue;
        out += '#';
        append_number(out, (unsigned)r);
        out += ";2;";
        append_number(out, (unsigned)sixel_percent(red_of(colours[r])));
        out += ';';
        append_number(out, (unsigned)sixel_percent(green_of(colours[r])));
        out += ';';
        append_number(out, (unsigned)sixel_percent(blue_of(colours[r])));
    }

    std::vector<Mark> marks, sorted;
    std::vector<uint32_t> first(count + 1);
    for (int y = 0; y < height; y += 6) {
        const int band = std::min(6, height - y);
        marks.clear();
        for (int x = 0; x < width; x++) {
            Mark column[6];
            int n = 0;
            for (int r = 0; r < band; r++) {
                const uint16_t reg = registers[(size_t)(y + r) * (size_t)width + (size_t)x];
                int k = 0;
                while (k < n && column[k].reg != reg) k++;
                if (k == n) column[n++] = Mark{reg, 0, (uint32_t)x};
                column[k].bits |= (uint8_t)(1u << r);
            }
            marks.insert(marks.end(), column, column + n);
        }
        // The band's marks by register, each register's in column order.
        std::fill(first.begin(), first.end(), 0);
        for (const Mark &m : marks) first[m.reg + 1]++;
        for (size_t r = 0; r < count; r++) first[r + 1] += first[r];
        sorted.resize(marks.size());
        {
            std::vector<uint32_t> next(first.begin(), first.end() - 1);
            for (const Mark &m : marks) sorted[next[m.reg]++] = m;
        }
        bool first_colour = true;
        for (size_t r = 0; r < count; r++) {
            const uint32_t from = first[r], to = first[r + 1];
            if (from == to) continue;
            if (!first_colour) out += '$';
            first_colour = false;
            out += '#';
            append_number(out, (unsigned)r);
            uint32_t at = 0;   // the column the line has reached
            for (uint32_t i = from; i < to;) {
                const Mark &m = sorted[i];
                if (m.x > at) append_run(out, '?', m.x - at);
                uint32_t j = i + 1;
                while (j < to && sorted[j].bits == m.bits && sorted[j].x == sorted[j - 1].x + 1) j++;
                append_run(out, (char)(63 + m.bits), j - i);
                at = sorted[j - 1].x + 1;
                i = j;
            }
        }
        if (y + 6 < height) out += '-';
    }
    out += "\x1b\\";
}

}  // namespace vga
