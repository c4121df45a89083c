#include "host/window/overlay.h"

#include <algorithm>
#include <cstdio>

#include "device/timing.h"
#include "host/window/overlay_font.h"

namespace vga {

namespace {

constexpr int kMargin = 4;    // overlay pixels from the drawable's edge and between panels
constexpr int kPad = 4;       // inside a panel
constexpr int kMaxScale = 4;

constexpr Rgb32 kBackground = rgb32(20, 28, 40);
constexpr Rgb32 kFrame = rgb32(90, 106, 128);
constexpr Rgb32 kText = rgb32(240, 240, 240);
constexpr Rgb32 kGraphGround = rgb32(10, 15, 24);
constexpr Rgb32 kInTime = rgb32(80, 208, 80);
constexpr Rgb32 kLate = rgb32(240, 80, 80);
constexpr Rgb32 kOneRefresh = rgb32(192, 176, 64);
constexpr Rgb32 kPointed = rgb32(255, 255, 255);

// The graph: the newest frame times, two to a column, up to two refreshes
// high, with a line at one refresh: a bar above it is a frame that missed
// its retrace.
constexpr int kGraphW = 128, kGraphH = 32;
constexpr int kLines = 4;

bool fits(Size d, int w, int h, int s) { return w * s <= d.w && h * s <= d.h; }

// At most 5 characters: 0.02, 12.3, 145.
std::string short_number(double v) {
    char text[32];
    if (v < 10) std::snprintf(text, sizeof text, "%.2f", v);
    else if (v < 100) std::snprintf(text, sizeof text, "%.1f", v);
    else std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}

void fill(OverlayPanel &p, int x, int y, int w, int h, Rgb32 c) {
    for (int j = std::max(0, y); j < std::min(p.h, y + h); j++)
        for (int i = std::max(0, x); i < std::min(p.w, x + w); i++) p.pixels[(size_t)j * p.w + i] = c;
}

void frame(OverlayPanel &p) {
    fill(p, 0, 0, p.w, p.h, kBackground);
    fill(p, 0, 0, p.w, 1, kFrame);
    fill(p, 0, p.h - 1, p.w, 1, kFrame);
    fill(p, 0, 0, 1, p.h, kFrame);
    fill(p, p.w - 1, 0, 1, p.h, kFrame);
}

void text(OverlayPanel &p, int x, int y, const std::string &s, Rgb32 c) {
    for (size_t i = 0; i < s.size(); i++)
        for (int row = 0; row < kGlyphHeight; row++) {
            const uint8_t bits = glyph_row(s[i], row);
            for (int col = 0; col < kGlyphWidth; col++)
                if (bits & (1u << (kGlyphWidth - 1 - col))) fill(p, x + (int)i * kCharAdvance + col, y + row, 1, 1, c);
        }
}

OverlayPanel panel(Rect place, int w, int h) {
    OverlayPanel p;
    p.place = place;
    p.w = w;
    p.h = h;
    p.pixels.assign((size_t)w * h, kBackground);
    return p;
}

}  // namespace

OverlayLayout overlay_layout(Size d) {
    OverlayLayout l;
    const int wanted = std::clamp(std::min(d.w / 330, d.h / 250), 1, kMaxScale);
    const int side_w = kMargin + kFiguresPanelW + kMargin + kPalettePanelW + kMargin;
    const int side_h = kMargin + std::max(kFiguresPanelH, kPalettePanelH) + kMargin;
    const int stack_w = kMargin + std::max(kFiguresPanelW, kPalettePanelW) + kMargin;
    const int stack_h = kMargin + kFiguresPanelH + kMargin + kPalettePanelH + kMargin;
    auto largest = [&](int w, int h) {
        for (int s = wanted; s >= 1; s--)
            if (fits(d, w, h, s)) return s;
        return 0;
    };
    enum { Side, Stacked, Alone } how = Alone;
    int s = largest(side_w, side_h);
    if (s) how = Side;
    else if ((s = largest(stack_w, stack_h))) how = Stacked;
    else s = std::max(1, largest(kMargin * 2 + kFiguresPanelW, kMargin * 2 + kFiguresPanelH));
    l.scale = s;
    l.figures = Rect{kMargin * s, kMargin * s, kFiguresPanelW * s, kFiguresPanelH * s};
    if (how == Side) l.palette = Rect{d.w - (kMargin + kPalettePanelW) * s, kMargin * s, kPalettePanelW * s, kPalettePanelH * s};
    if (how == Stacked)
        l.palette = Rect{kMargin * s, (kMargin * 2 + kFiguresPanelH) * s, kPalettePanelW * s, kPalettePanelH * s};
    if (l.palette.w) {
        const int grid_x = (kPalettePanelW - 16 * kPaletteCell) / 2;
        l.grid = Rect{l.palette.x + grid_x * s, l.palette.y + kPad * s, 16 * kPaletteCell * s, 16 * kPaletteCell * s};
    }
    return l;
}

int palette_entry_at(const OverlayLayout &l, int x, int y) {
    if (!l.grid.w || x < l.grid.x || y < l.grid.y || x >= l.grid.x + l.grid.w || y >= l.grid.y + l.grid.h) return -1;
    const int step = kPaletteCell * l.scale;
    return (y - l.grid.y) / step * 16 + (x - l.grid.x) / step;
}

std::vector<std::string> figure_lines(const LiveSnapshot &f) {
    const FigureSpan &s = f.last_second;
    char line[kLines][64];
    if (f.paused) std::snprintf(line[0], sizeof line[0], "PAUSED: A KEY GOES ON");
    else std::snprintf(line[0], sizeof line[0], "LAST SECOND %.2f HZ", s.refresh_hz());
    std::snprintf(line[1], sizeof line[1], "FRAMES %llu LATE %llu", (unsigned long long)s.counts.frames_presented,
                  (unsigned long long)s.counts.late);
    std::snprintf(line[2], sizeof line[2], "WAITS %llu CPU %.1f%%", (unsigned long long)s.counts.retraces_seen,
                  s.cpu_percent());
    std::snprintf(line[3], sizeof line[3], "FRAME %s MAX %s MS", short_number(s.mean_frame_ms()).c_str(),
                  short_number(s.longest_frame_ms).c_str());
    return {line[0], line[1], line[2], line[3]};
}

std::string palette_line(int entry, const uint8_t (*dac)[3]) {
    if (entry < 0 || entry > 255) return "DAC: POINT AT ONE";
    char line[64];
    std::snprintf(line, sizeof line, "%d: R%d G%d B%d", entry, dac[entry][0] & 63, dac[entry][1] & 63,
                  dac[entry][2] & 63);
    return line;
}

void Overlay::set_figures(const LiveSnapshot &f) {
    figures_ = f;
    have_figures_ = true;
}

void Overlay::set_pointer(int x, int y, bool inside) {
    pointer_x_ = x;
    pointer_y_ = y;
    pointer_inside_ = inside;
}

void Overlay::compose(Size drawable) {
    layout_ = overlay_layout(drawable);
    panels_.clear();
    panels_.push_back(panel(layout_.figures, kFiguresPanelW, kFiguresPanelH));
    draw_figures(panels_.back());
    if (layout_.palette.w) {
        panels_.push_back(panel(layout_.palette, kPalettePanelW, kPalettePanelH));
        draw_palette(panels_.back(), pointer_inside_ ? palette_entry_at(layout_, pointer_x_, pointer_y_) : -1);
    }
}

void Overlay::draw_figures(OverlayPanel &p) const {
    frame(p);
    if (!have_figures_) {
        text(p, kPad, kPad, "FIGURES COME", kText);
        return;
    }
    const std::vector<std::string> lines = figure_lines(figures_);
    for (size_t i = 0; i < lines.size(); i++) text(p, kPad, kPad + (int)i * kLineAdvance, lines[i], kText);
    const int gx = kPad, gy = kPad + kLines * kLineAdvance + 1;
    fill(p, gx, gy, kGraphW, kGraphH, kGraphGround);
    const double refresh_ms = (double)kDotsPerFrame * 1000.0 / kDotClockHz;
    const double ms_per_pixel = 2 * refresh_ms / kGraphH;
    // The newest at the right edge.
    const size_t n = std::min(figures_.frames, (size_t)kGraphW * 2);
    const size_t first = figures_.frames - n;
    for (size_t i = 0; i < n; i += 2) {
        float ms = figures_.frame_ms[first + i];
        if (i + 1 < n) ms = std::max(ms, figures_.frame_ms[first + i + 1]);
        const int col = kGraphW - (int)((n - i + 1) / 2);
        const int h = std::clamp((int)(ms / ms_per_pixel + 0.999), ms > 0 ? 1 : 0, kGraphH);
        fill(p, gx + col, gy + kGraphH - h, 1, h, ms > refresh_ms ? kLate : kInTime);
    }
    for (int x = 0; x < kGraphW; x += 2) fill(p, gx + x, gy + kGraphH / 2, 1, 1, kOneRefresh);
}

void Overlay::draw_palette(OverlayPanel &p, int pointed) const {
    frame(p);
    const int gx = (kPalettePanelW - 16 * kPaletteCell) / 2, gy = kPad;
    Rgb32 colours[256];
    palette_to_rgb32(figures_.dac, colours);
    for (int entry = 0; entry < 256; entry++) {
        const int x = gx + (entry % 16) * kPaletteCell, y = gy + (entry / 16) * kPaletteCell;
        if (entry == pointed) {
            // A ring in the gaps around the cell: the cell keeps its colour.
            fill(p, x - 1, y - 1, kPaletteCellColour + 2, kPaletteCellColour + 2, kPointed);
        }
        fill(p, x, y, kPaletteCellColour, kPaletteCellColour, colours[entry]);
    }
    text(p, kPad, gy + 16 * kPaletteCell + 3, palette_line(pointed, figures_.dac), kText);
}

}  // namespace vga
