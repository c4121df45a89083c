// Where the picture goes in a window, as a VGA monitor shows it: every
// mode's picture fills a 4:3 area (mode 0x13's pixels 1.2 times as tall as
// they are wide, 640x480's square), framed by a thin ring of overscan, 1/80
// of the picture's width at each side. Outside the picture everything is
// the border colour.
//
// Pure arithmetic, so the window's look can be tested without a screen.
#ifndef VGA_HOST_WINDOW_GEOMETRY_H
#define VGA_HOST_WINDOW_GEOMETRY_H

#include "contracts/picture.h"

namespace vga {

struct Size {
    int w, h;
};

struct Rect {
    int x, y, w, h;

    bool operator==(const Rect &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
    bool operator!=(const Rect &o) const { return !(*this == o); }
};

// The ring and the 4:3 picture at scale 1: 4 + 320 + 4 by 4 + 240 + 4.
constexpr int kFrameWidth = 328;
constexpr int kFrameHeight = 248;

// The size a window opens at on a desktop whose usable area is `desktop`:
// the largest whole multiple of the framed picture that fits in 80% of it,
// and never less than one.
Size default_window_size(Size desktop);

// The picture's place in a drawable of `drawable` pixels: as large as fits
// with its ring, exactly 4:3 to the pixel, centred. Never empty.
Rect picture_rect(Size drawable);

// Sharp scaling. The picture is first enlarged by these whole factors with
// no smoothing, then smoothed down to `dest`: edges stay within one pixel
// and every row comes out the same height, which plain nearest-neighbour
// cannot do at 1.2 rows per row. Each factor is at least 1 and keeps the
// enlarged picture within `max_texture` pixels on its side.
Size prescale_factors(Size dest, int max_texture, const PictureFormat &format = PictureFormat{});

// VGA_SCALE=integer: every pixel the same block of kx by ky screen pixels.
// The largest block whose height fits `drawable`, with kx the whole number
// that brings ky/kx nearest the pixel's shape (1.2 in mode 0x13; ties to
// the wider block), and whose width then fits too; 1 by 1 when nothing
// larger does.
Size integer_factors(Size drawable, const PictureFormat &format = PictureFormat{});
// The picture's place at those factors, centred (cut at the edges, centred
// still, in a drawable smaller than the picture).
Rect integer_rect(Size drawable, const PictureFormat &format = PictureFormat{});

// The picture's place in the drawable as the window draws it: integer_rect
// at VGA_SCALE=integer, else picture_rect.
Rect shown_picture_rect(Size drawable, bool integer, const PictureFormat &format);

// The pixel of the picture under point (x, y) of the drawable, when the
// picture is at `place`; a point off the picture (on its ring, outside
// it) gives the nearest pixel of its edge.
struct PicturePixel {
    int x, y;
};
PicturePixel pixel_under(Rect place, const PictureFormat &format, int x, int y);

}  // namespace vga

#endif
