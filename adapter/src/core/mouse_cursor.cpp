#include "core/mouse_cursor.h"

#include <cstring>

#include "core/text_mouse_cursor.h"
#include "core/video_memory_read.h"

namespace vga {

Picture with_mouse_cursor(const Picture &picture, const MouseDriver &mouse, const VgaRegisters &vga, const Dac &dac,
                          CursorPicture &kept) {
    if (!mouse.cursor_shown() || (picture.text != nullptr) != mouse.text_mode()) return picture;
    if (picture.text) return with_text_mouse_cursor(picture, mouse, vga, dac, kept.pixels, kept.text);
    std::vector<uint8_t> &buffer = kept.pixels;
    const int w = picture.width(), h = picture.height();
    // The hot spot's pixel: the driver's virtual screen is 640 across in
    // every mode, so a mode 0x13 pixel is two of its columns.
    const GraphicsCursor &c = mouse.graphics_cursor();
    const int left = mouse.x() * w / mouse.screen_width() - c.hot_x;
    const int top = mouse.y() * h / mouse.screen_height() - c.hot_y;
    if (left >= w || top >= h || left + 16 <= 0 || top + 16 <= 0) return picture;
    buffer.resize((size_t)picture.format.pixels());
    {
        // The picture may be video memory itself (scan_out.h).
        VideoMemoryRead read;
        std::memcpy(buffer.data(), picture.pixels, buffer.size());
    }
    for (int row = 0; row < 16; row++) {
        const int y = top + row;
        if (y < 0 || y >= h) continue;
        uint8_t *line = buffer.data() + (size_t)y * (size_t)w;
        for (int col = 0; col < 16; col++) {
            const int x = left + col;
            if (x < 0 || x >= w) continue;
            const uint16_t bit = (uint16_t)(0x8000 >> col);
            uint8_t p = line[x];
            if (!(c.screen[row] & bit)) p = 0;
            if (c.cursor[row] & bit) p ^= kCursorInk;
            line[x] = p;
        }
    }
    Picture drawn = picture;
    drawn.pixels = buffer.data();
    return drawn;
}

}  // namespace vga
