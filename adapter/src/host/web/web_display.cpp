// The picture in the page's canvas: each refresh that changed is turned into
// RGBA through the palette and border each row was scanned with, and handed
// to the page (web_page.js), which puts it into the canvas at once. Keys come
// from the page's key handler into a ring, as the PC's keyboard BIOS names
// them, and the pointer over the canvas as the mouse's input. Each refresh and key poll gives the page's thread back to the
// browser if nothing else has for a browser frame (browser_turns.h).
#include <emscripten.h>

#include <cstdio>
#include <vector>

#include "contracts/display.h"
#include "contracts/host_clock.h"
#include "contracts/palette_rgb.h"
#include "contracts/pc_keys.h"
#include "host/key_ring.h"
#include "host/web/browser_turns.h"

namespace vga {

namespace {

// The page's side (web_page.js).
EM_JS(void, page_show, (const uint8_t *rgba, int width, int height, double pixel_shape, const uint8_t *indices,
                        int picture_width, int picture_height, const uint8_t *palette, int one_palette, int border_x,
                        int border_y),
      { Module.vgaPage.show(rgba, width, height, pixel_shape, indices, picture_width, picture_height, palette,
                            one_palette, border_x, border_y); });
EM_JS(void, page_graphics, (int on), { Module.vgaPage.graphics(on); });
EM_JS(void, page_paused, (int on), { Module.vgaPage.paused(on); });
EM_JS(void, page_pointer_hidden, (int on), { Module.vgaPage.pointerHidden(on); });
EM_JS(void, page_figures, (double hz, double cpu, double mean_ms, double longest_ms, double refreshes),
      { Module.vgaPage.figures(hz, cpu, mean_ms, longest_ms, refreshes); });

// Keys typed in the page, waiting for the next poll.
KeyRing g_keys;
// The pointer's changes over the canvas since the last poll, oldest first.
std::vector<PointerReport> g_pointer;

class WebDisplay final : public Display {
public:
    void enter_graphics() override { page_graphics(1); }
    void leave_graphics() override { page_graphics(0); }

    void show(const Picture &p) override {
        const int w = p.width(), h = p.height();
        // The overscan around the picture, as a monitor shows it: a
        // fortieth of the width at each side, a twenty-fifth of the height
        // above and below (8 pixels of mode 0x13 each way).
        const int bx = w / 40, by = h / 25;
        const int cw = w + 2 * bx, ch = h + 2 * by;
        rgba_.resize((size_t)cw * (size_t)ch * 4);
        uint8_t *out = rgba_.data();
        Rgb32 colours[256];
        const Rgb6 *converted = nullptr;
        for (int y = -by; y < h + by; y++) {
            const int row = y < 0 ? 0 : y >= h ? h - 1 : y;
            const Rgb6 *palette = p.palette(row);
            if (palette != converted) {
                palette_to_rgb32(palette, colours);
                converted = palette;
            }
            const Rgb32 border = colours[p.border_of(row)];
            const uint8_t *pixels = p.row_pixels(row);
            for (int x = -bx; x < w + bx; x++) {
                const bool inside = y >= 0 && y < h && x >= 0 && x < w;
                const Rgb32 c = inside ? colours[pixels[x]] : border;
                *out++ = red_of(c);
                *out++ = green_of(c);
                *out++ = blue_of(c);
                *out++ = 255;
            }
        }
        // The indices and the palette, for the page's screenshot.
        indices_.assign(p.pixels, p.pixels + (size_t)p.format.pixels());
        for (int i = 0; i < 256; i++)
            for (int k = 0; k < 3; k++) palette_[i * 3 + k] = widen6(p.dac[i][k]);
        page_show(rgba_.data(), cw, ch, p.format.pixel_shape, indices_.data(), w, h, palette_, p.one_palette() ? 1 : 0,
                  bx, by);
        give_the_browser_a_turn_if_due();
    }

    HostEvents poll() override {
        give_the_browser_a_turn_if_due();
        HostEvents e;
        g_keys.drain_into(e.keys);
        e.key = !e.keys.empty();
        e.pointer.swap(g_pointer);
        g_pointer.clear();
        return e;
    }

    void paused(bool on) override { page_paused(on ? 1 : 0); }

    // One cursor over the picture: the driver's, drawn into it.
    void mouse_cursor_shown(bool on) override { page_pointer_hidden(on ? 1 : 0); }

    void figures(const LiveSnapshot &f) override {
        page_figures(f.last_second.refresh_hz(), f.last_second.cpu_percent(), f.last_second.mean_frame_ms(),
                     f.last_second.longest_frame_ms, (double)f.totals.refreshes);
    }

private:
    std::vector<uint8_t> rgba_;
    std::vector<uint8_t> indices_;
    uint8_t palette_[256 * 3] = {};
};

}  // namespace

std::unique_ptr<Display> open_web_display(const Settings &, std::string &) { return std::make_unique<WebDisplay>(); }

}  // namespace vga

// The page's key handler: a key with a character (ASCII, control
// characters as Ctrl with their letter), or one without (its scan code), or
// the Pause key.
extern "C" {
EMSCRIPTEN_KEEPALIVE void vga_web_key_char(int c) {
    if (const uint16_t code = vga::pc_key_for_char((uint8_t)c)) vga::g_keys.push(code);
}
EMSCRIPTEN_KEEPALIVE void vga_web_key_scan(int scan) { vga::g_keys.push(vga::pc_extended_key((uint8_t)scan)); }
EMSCRIPTEN_KEEPALIVE void vga_web_key_pause() { vga::g_keys.push(vga::kKeyPause); }
// The pointer over pixel x, y of the width x height picture shown (kept
// within it), with the buttons held (kPointerLeft, kPointerRight,
// kPointerMiddle: the browser's own numbering of them).
EMSCRIPTEN_KEEPALIVE void vga_web_pointer(int x, int y, int width, int height, int buttons) {
    if (width <= 0 || height <= 0) return;
    vga::PointerReport r;
    r.width = (uint16_t)width, r.height = (uint16_t)height;
    r.x = (int16_t)(x < 0 ? 0 : x >= width ? width - 1 : x);
    r.y = (int16_t)(y < 0 ? 0 : y >= height ? height - 1 : y);
    r.buttons = (uint8_t)(buttons & (vga::kPointerLeft | vga::kPointerRight | vga::kPointerMiddle));
    vga::g_pointer.push_back(r);
}
}
