// gettext, puttext and movetext: rectangles of the text screen (screen
// coordinates, 1-based, inclusive) to and from memory, two bytes a cell,
// character then attribute, row after row, as they lie in video memory.
// The cursor is where it was afterwards.
#include <cstddef>
#include <vector>

#include "dos/conio_window.h"

#include "../../dos/vga_dos/text_window.h"

using namespace vga::conio;

namespace {

bool on_screen(int left, int top, int right, int bottom) {
    const TextWindow &w = state();
    return left >= 1 && top >= 1 && right <= w.screen_columns && bottom <= w.screen_rows && left <= right &&
           top <= bottom;
}

void read_cells(int left, int top, int right, int bottom, unsigned char *out) {
    const uint16_t page = (uint16_t)(active_page() << 8);
    for (int row = top - 1; row < bottom; row++)
        for (int column = left - 1; column < right; column++) {
            move_cursor(row, column);
            const Answer a = video_bios(0x08, 0, page);
            *out++ = (unsigned char)a.eax;
            *out++ = (unsigned char)(a.eax >> 8);
        }
}

void write_cells(int left, int top, int right, int bottom, const unsigned char *in) {
    const uint16_t page = (uint16_t)(active_page() << 8);
    for (int row = top - 1; row < bottom; row++)
        for (int column = left - 1; column < right; column++, in += 2) {
            move_cursor(row, column);
            video_bios(0x09, in[0], (uint16_t)(page | in[1]), 1);
        }
}

// The cursor put back on every way out.
struct KeptCursor {
    int row, column;
    KeptCursor() { cursor(row, column); }
    ~KeptCursor() { move_cursor(row, column); }
};

}  // namespace

extern "C" {

int vga_conio_gettext(int left, int top, int right, int bottom, void *destination) {
    if (!on_screen(left, top, right, bottom)) return 0;
    KeptCursor kept;
    read_cells(left, top, right, bottom, static_cast<unsigned char *>(destination));
    return 1;
}

int puttext(int left, int top, int right, int bottom, const void *source) {
    used();
    if (!on_screen(left, top, right, bottom)) return 0;
    KeptCursor kept;
    write_cells(left, top, right, bottom, static_cast<const unsigned char *>(source));
    return 1;
}

// Read whole before any is written, so source and destination may overlap.
int movetext(int left, int top, int right, int bottom, int destination_left, int destination_top) {
    used();
    const int to_right = destination_left + right - left, to_bottom = destination_top + bottom - top;
    if (!on_screen(left, top, right, bottom) || !on_screen(destination_left, destination_top, to_right, to_bottom))
        return 0;
    KeptCursor kept;
    std::vector<unsigned char> cells((std::size_t)(right - left + 1) * (bottom - top + 1) * 2);
    read_cells(left, top, right, bottom, cells.data());
    write_cells(destination_left, destination_top, to_right, to_bottom, cells.data());
    return 1;
}

}  // extern "C"
