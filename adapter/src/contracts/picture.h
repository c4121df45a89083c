// What one refresh shows: the picture as the adapter scans it out, and what
// changed since the picture before.
//
// The monitor scans the picture at each refresh and is the one place that
// finds what changed: each consumer (a display, the recorder) is handed the
// picture with the rows that changed since the last picture it was given,
// and the columns that changed in each, and looks for no changes over the
// whole picture itself. A consumer that keeps a picture keeps it for a need
// of its own: a display thread's newest (LatestFrame), the GPU's texture to
// upload again after a device reset, the GIF recorder's last frame, whose
// 2-hundredth steps drop pictures, so that it narrows the rows named to the
// pixels that differ from what it wrote.
//
// A picture usually has one palette and one border for all its rows. A
// program that changes the DAC or the border while the picture is being
// scanned (racing the beam) makes rows with palettes and borders of their
// own: those travel in RowPalettes, left out (null) when all rows share
// one, so the usual picture stays three pointers and a byte.
#ifndef VGA_HOST_PICTURE_H
#define VGA_HOST_PICTURE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vga {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kPixels = kWidth * kHeight;

using Rgb6 = uint8_t[3];   // one DAC entry: red, green, blue, 6 bits each

// The columns [x0, x1) of one row that changed; none when x0 == x1.
struct RowChange {
    uint16_t x0 = 0, x1 = 0;
    bool changed() const { return x1 > x0; }
};

// Which rows, and which columns of each, differ from the picture the
// consumer was given before.
class PictureChanges {
public:
    // Every row, whole: for a consumer's first picture, or when the palette
    // of every row changed.
    static PictureChanges everything();

    const RowChange &row(int y) const { return rows_[(size_t)y]; }
    bool any() const { return first_ <= last_; }
    // The band of rows that changed: first_row() > last_row() when none did.
    int first_row() const { return first_; }
    int last_row() const { return last_; }

    // Row y changed in columns [x0, x1) (as well as where it had already).
    void mark(int y, int x0, int x1);
    void mark_row(int y) { mark(y, 0, kWidth); }
    // What `later` changed on top of this: for a consumer that was not
    // given the pictures in between.
    void merge(const PictureChanges &later);

private:
    std::array<RowChange, kHeight> rows_{};
    int first_ = kHeight, last_ = -1;
};

// The palette and the border each row was scanned with, when they were not
// the same for all rows.
struct RowPalettes {
    const Rgb6 *palette[kHeight];   // 256 entries each
    uint8_t border[kHeight];
};

struct Picture {
    const uint8_t *pixels;          // kPixels palette indices, row after row
    const Rgb6 *dac;                // 256 entries: the palette of every row, unless `rows` says otherwise
    uint8_t border;                 // palette index of the overscan, likewise
    // What changed since the picture this consumer was given before; null
    // when that is not known: every row counts as changed.
    const PictureChanges *changes = nullptr;
    // Rows scanned with a palette or border of their own; null when all
    // share `dac` and `border`.
    const RowPalettes *rows = nullptr;

    bool one_palette() const { return rows == nullptr; }
    const Rgb6 *palette(int y) const { return rows ? rows->palette[y] : dac; }
    uint8_t border_of(int y) const { return rows ? rows->border[y] : border; }
    RowChange change(int y) const { return changes ? changes->row(y) : RowChange{0, kWidth}; }
    bool row_changed(int y) const { return change(y).changed(); }
};

// A picture kept: the pixels, the palettes, the border and the changes,
// copied, for the monitor's last picture and a display thread's newest.
struct FrameCopy {
    std::array<uint8_t, kPixels> pixels{};
    uint8_t dac[256][3] = {};
    uint8_t border = 0;
    PictureChanges changes = PictureChanges::everything();

    FrameCopy() = default;
    // Its rows point into its own palettes: not to be copied.
    FrameCopy(const FrameCopy &) = delete;
    FrameCopy &operator=(const FrameCopy &) = delete;

    // Copies all of `p`; its changes too (every row when it has none).
    void assign(const Picture &p);
    // The same, for a picture that differs from this copy only where
    // `differs` marks (find_changes of the two): only those columns of
    // pixels are copied.
    void assign_changed(const Picture &p, const PictureChanges &differs);
    // The same, for a picture that replaces this one before anyone saw
    // it: the changes are those of both.
    void replace(const Picture &p);

    Picture picture() const;

private:
    void copy_colours(const Picture &p);

    // Only for a picture with rows of their own: the distinct palettes,
    // and each row's.
    struct Palette {
        uint8_t entries[256][3];
    };
    std::vector<Palette> palettes_;
    RowPalettes rows_{};
    bool has_rows_ = false;
};

// A 6-bit DAC value as the monitor sees it: 0 -> 0, 21 -> 85, 63 -> 255.
constexpr uint8_t widen6(uint8_t v) { return (uint8_t)(((v & 0x3F) * 255 + 31) / 63); }

}  // namespace vga

#endif
