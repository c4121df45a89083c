// What F1 shows over the picture in the window: the run's figures of the
// last second with a graph of the program's frame times, and the DAC as a
// 16x16 grid of its 256 colours, naming the entry under the mouse pointer
// with its index and 6-bit values.
//
// The host draws it, on top of the scaled picture, in the window alone:
// never into video memory, a recording or a screenshot. It is made of
// panels, each an image in the overlay's own pixels that the presenter
// enlarges by a whole factor (the overlay's scale, chosen by the window's
// size) into its place: text in the overlay font stays crisp and legible at
// every size. Where the window is too small for both panels side by side
// they are stacked, and where it is too small for that the grid is left
// out; the figures always fit (the window's smallest size holds them).
#ifndef VGA_HOST_WINDOW_OVERLAY_H
#define VGA_HOST_WINDOW_OVERLAY_H

#include <memory>
#include <string>
#include <vector>

#include "contracts/palette_rgb.h"
#include "host/window/window_geometry.h"
#include "figures/live_figures.h"

namespace vga {

// One panel: its place on the drawable, in the drawable's pixels, and its
// image, w x h overlay pixels (each place.w / w drawable pixels wide).
struct OverlayPanel {
    Rect place{0, 0, 0, 0};
    int w = 0, h = 0;
    std::vector<Rgb32> pixels;
};

struct OverlayLayout {
    int scale = 1;                 // drawable pixels per overlay pixel
    Rect figures{0, 0, 0, 0};      // the figures' panel, on the drawable
    Rect palette{0, 0, 0, 0};      // the grid's panel; w == 0 when left out
    Rect grid{0, 0, 0, 0};         // the 16x16 cells, on the drawable
};

// The panels' sizes in overlay pixels.
constexpr int kFiguresPanelW = 152, kFiguresPanelH = 78;
constexpr int kPalettePanelW = 110, kPalettePanelH = 114;
constexpr int kPaletteCell = 6;    // a cell's step: 5 of colour, 1 of gap
constexpr int kPaletteCellColour = 5;

OverlayLayout overlay_layout(Size drawable);

// The DAC entry whose cell holds drawable point (x, y), or -1.
int palette_entry_at(const OverlayLayout &layout, int x, int y);

// The text of the figures' panel, line by line, and of the line under the
// grid (entry -1: none pointed at).
std::vector<std::string> figure_lines(const LiveSnapshot &figures);
std::string palette_line(int entry, const uint8_t (*dac)[3]);

class Overlay {
public:
    void set_figures(const LiveSnapshot &figures);
    // Said at once, before the next figures come.
    void set_paused(bool paused) { figures_.paused = paused; }
    // The mouse pointer on the drawable; `inside` false when it left.
    void set_pointer(int x, int y, bool inside);
    // Lays the panels out for a drawable of `size` and draws them.
    void compose(Size drawable);

    const std::vector<OverlayPanel> &panels() const { return panels_; }
    const OverlayLayout &layout() const { return layout_; }
    bool have_figures() const { return have_figures_; }

private:
    void draw_figures(OverlayPanel &p) const;
    void draw_palette(OverlayPanel &p, int pointed) const;

    LiveSnapshot figures_{};
    bool have_figures_ = false;
    int pointer_x_ = 0, pointer_y_ = 0;
    bool pointer_inside_ = false;
    OverlayLayout layout_;
    std::vector<OverlayPanel> panels_;
};

}  // namespace vga

#endif
