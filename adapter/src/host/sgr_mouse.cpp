#include "host/sgr_mouse.h"

namespace vga {

long sgr_mouse_report(const uint8_t *b, size_t n, SgrMouse &out) {
    const char lead[] = "\x1b[<";
    for (size_t i = 0; i < 3; i++) {
        if (i >= n) return kSgrPartial;
        if (b[i] != (uint8_t)lead[i]) return 0;
    }
    long field[3] = {0, 0, 0};
    int k = 0;
    bool digits = false;
    for (size_t i = 3; i < n; i++) {
        const uint8_t c = b[i];
        if (c >= '0' && c <= '9') {
            if (field[k] > 100000) return 0;
            field[k] = field[k] * 10 + (c - '0');
            digits = true;
        } else if (c == ';' && digits && k < 2) {
            k++;
            digits = false;
        } else if ((c == 'M' || c == 'm') && digits && k == 2) {
            if (field[1] < 1 || field[2] < 1) return 0;
            out = SgrMouse{};
            out.col = (int)field[1] - 1;
            out.row = (int)field[2] - 1;
            out.button = (int)(field[0] & 3);
            out.motion = (field[0] & 32) != 0;
            out.wheel = (field[0] & 64) != 0;
            out.release = c == 'm';
            return (long)i + 1;
        } else {
            return 0;
        }
    }
    return kSgrPartial;
}

uint8_t sgr_buttons_after(uint8_t held, const SgrMouse &m) {
    if (m.wheel || m.motion || m.button == 3) return held;
    static const uint8_t bit[3] = {0x01, 0x04, 0x02};   // left, middle, right
    return m.release ? (uint8_t)(held & ~bit[m.button]) : (uint8_t)(held | bit[m.button]);
}

}  // namespace vga
