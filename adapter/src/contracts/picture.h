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
// A picture's size, the shape of its pixels and its refresh rate travel
// with it (PictureFormat): a mode change may bring another. Consumers follow
// the format of the picture in hand and never assume mode 0x13's.
//
// A picture usually has one palette and one border for all its rows. A
// program that changes the DAC or the border while the picture is being
// scanned (racing the beam) makes rows with palettes and borders of their
// own: those travel in RowPalettes, left out (null) when all rows share
// one, so the usual picture stays three pointers and a byte.
#ifndef VGA_CONTRACTS_PICTURE_H
#define VGA_CONTRACTS_PICTURE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "contracts/text_screen.h"

namespace vga {

// The most rows and columns a picture can have: room for every mode a VGA
// scans (720x400 text, 640x480, tweaked modes to 1024 lines).
constexpr int kMaxRows = 1024;
constexpr int kMaxColumns = 1024;

// How many pixels a picture has, how each is shown and how often it is
// scanned.
struct PictureFormat {
    int width = 320, height = 200;
    // A pixel's height to its width on the monitor: a picture fills a 4:3
    // screen, so 320x200 has pixels 1.2 times as tall as wide, 320x240 and
    // 640x480 square ones.
    double pixel_shape = 1.2;
    double refresh_hz = 25175000.0 / (800 * 449);   // 70.086 Hz

    int pixels() const { return width * height; }
    // The picture's width to its height as shown (4:3 for mode 0x13).
    double aspect() const { return width / (height * pixel_shape); }
    bool operator==(const PictureFormat &o) const {
        return width == o.width && height == o.height && pixel_shape == o.pixel_shape && refresh_hz == o.refresh_hz;
    }
    bool operator!=(const PictureFormat &o) const { return !(*this == o); }
};

// A pixel's shape as two whole numbers, the smallest with across / down ==
// pixel_shape (to a thousandth): PNG's pHYs pixels per unit, 6 and 5 for
// mode 0x13's pixels, 1 and 1 for square ones.
struct PixelsPerUnit {
    uint32_t across, down;
};
PixelsPerUnit pixels_per_unit(const PictureFormat &format);

// Mode 0x13: 320x200, 256 colours, 70.086 refreshes a second.
constexpr int kMode13Width = 320;
constexpr int kMode13Height = 200;
constexpr int kMode13Pixels = kMode13Width * kMode13Height;
inline PictureFormat mode13_format() { return PictureFormat{}; }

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
    // None yet, for a picture of `width` x `height` (mode 0x13's by default).
    PictureChanges() : PictureChanges(kMode13Width, kMode13Height) {}
    PictureChanges(int width, int height) : width_(width), height_(height), first_(height) {}
    // Only the band of rows that changed is kept and copied: a change of a
    // few rows costs a few rows, whatever the picture's height.
    PictureChanges(const PictureChanges &o) { *this = o; }
    PictureChanges &operator=(const PictureChanges &o);
    // Every row, whole: for a consumer's first picture, or when the palette
    // of every row changed.
    static PictureChanges everything(int width = kMode13Width, int height = kMode13Height);
    static PictureChanges everything(const PictureFormat &f) { return everything(f.width, f.height); }

    int width() const { return width_; }
    int height() const { return height_; }

    RowChange row(int y) const {
        return y >= first_ && y <= last_ ? RowChange{rows_[y].x0, rows_[y].x1} : RowChange{};
    }
    bool any() const { return first_ <= last_; }
    // The band of rows that changed: first_row() > last_row() when none did.
    int first_row() const { return first_; }
    int last_row() const { return last_; }

    // Row y changed in columns [x0, x1) (as well as where it had already).
    void mark(int y, int x0, int x1);
    void mark_row(int y) { mark(y, 0, width_); }
    // What `later` changed on top of this: for a consumer that was not
    // given the pictures in between.
    void merge(const PictureChanges &later);

private:
    struct Span {
        uint16_t x0, x1;
    };
    int width_, height_;
    int first_, last_ = -1;
    Span rows_[kMaxRows];   // rows [first_, last_] hold their change; the rest are not written
};

// The palette and the border each row was scanned with, when they were not
// the same for all rows.
struct RowPalettes {
    const Rgb6 *palette[kMaxRows];   // 256 entries each
    uint8_t border[kMaxRows];
};

struct Picture {
    const uint8_t *pixels;          // format.pixels() palette indices, row after row
    const Rgb6 *dac;                // 256 entries: the palette of every row, unless `rows` says otherwise
    uint8_t border;                 // palette index of the overscan, likewise
    // What changed since the picture this consumer was given before; null
    // when that is not known: every row counts as changed.
    const PictureChanges *changes = nullptr;
    // Rows scanned with a palette or border of their own; null when all
    // share `dac` and `border`.
    const RowPalettes *rows = nullptr;
    PictureFormat format{};
    // In a text mode, the characters the pixels were drawn from; null in
    // a graphics mode.
    const TextScreen *text = nullptr;

    int width() const { return format.width; }
    int height() const { return format.height; }
    const uint8_t *row_pixels(int y) const { return pixels + (size_t)y * (size_t)format.width; }
    bool one_palette() const { return rows == nullptr; }
    const Rgb6 *palette(int y) const { return rows ? rows->palette[y] : dac; }
    uint8_t border_of(int y) const { return rows ? rows->border[y] : border; }
    RowChange change(int y) const { return changes ? changes->row(y) : RowChange{0, (uint16_t)format.width}; }
    bool row_changed(int y) const { return change(y).changed(); }
};

// A picture kept: the pixels, the palettes, the border and the changes,
// copied, for the monitor's last picture and a display thread's newest.
struct FrameCopy {
    std::vector<uint8_t> pixels = std::vector<uint8_t>((size_t)kMode13Pixels);
    uint8_t dac[256][3] = {};
    uint8_t border = 0;
    PictureFormat format{};
    PictureChanges changes = PictureChanges::everything();
    // The characters of a text mode's picture, kept with it; null for a
    // graphics mode's.
    std::unique_ptr<TextScreen> text;

    // Room for the palettes of a picture racing the beam kept from the
    // start: a copy made in a program's interrupt handler allocates nothing.
    FrameCopy() : palettes_(kKeptPalettes) {}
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
    // Takes `p`'s format: false when it is another than this copy's (then
    // every pixel is to be copied).
    bool take_format(const Picture &p);

    // Only for a picture with rows of their own: the distinct palettes,
    // and each row's.
    struct Palette {
        uint8_t entries[256][3];
    };
    static constexpr size_t kKeptPalettes = 64;
    std::vector<Palette> palettes_;
    RowPalettes rows_{};
    bool has_rows_ = false;
};

// `src`, `sw` x `sh` pixels, into `dst`, `dw` x `dh`, each pixel of `dst`
// the one of `src` under its centre: for a consumer whose frames keep one
// size (a recording) given a picture of another mode.
void scale_nearest(const uint8_t *src, int sw, int sh, uint8_t *dst, int dw, int dh);

// A 6-bit DAC value as the monitor sees it: 0 -> 0, 21 -> 85, 63 -> 255.
constexpr uint8_t widen6(uint8_t v) { return (uint8_t)(((v & 0x3F) * 255 + 31) / 63); }

}  // namespace vga

#endif
