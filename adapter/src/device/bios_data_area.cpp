#include "device/bios_data_area.h"

#include <cstring>

#include "device/rom_font.h"

namespace vga {

namespace {

void word(uint8_t *m, uint32_t at, uint16_t v) {
    m[at] = (uint8_t)v;
    m[at + 1] = (uint8_t)(v >> 8);
}

}  // namespace

void lay_out_low_memory(uint8_t *m) {
    std::memset(m, 0, 0x500);
    // Every vector at an IRET in the ROM, as a BIOS leaves the ones it does
    // not serve; 0x43 at the 8x8 font of the graphics modes, 0x1F (its
    // upper half) at nothing, as before a program loads one.
    for (uint32_t v = 0; v < 256; v++) {
        word(m, v * 4, (uint16_t)(kRomIretLinear - 0xF0000));
        word(m, v * 4 + 2, kRomSegment);
    }
    word(m, 0x1F * 4, 0);
    word(m, 0x1F * 4 + 2, 0);
    word(m, 0x43 * 4, kRomFontOffset);
    word(m, 0x43 * 4 + 2, kRomSegment);

    uint8_t *d = m + bda::kBase;
    word(d, bda::kEquipment, 0x0022);   // a maths coprocessor, 80x25 colour
    word(d, bda::kMemoryKiB, 640);
    word(d, bda::kKeyBufferStart, 0x1E);
    word(d, bda::kKeyBufferEnd, 0x3E);
    word(d, 0x1A, 0x1E);
    word(d, 0x1C, 0x1E);
    word(d, bda::kCrtcPort, 0x3D4);
    word(d, bda::kCursorShape, 0x0607);
    d[0x87] = 0x60, d[0x88] = 0x09, d[0x89] = 0x11;   // a VGA's own switches
    note_video_state(m, 0x03, 0, 0);

    std::memcpy(m + kRomFontLinear, kRomFont8x8, sizeof kRomFont8x8);
    m[kRomIretLinear] = 0xCF;   // IRET
    std::memcpy(m + 0xFFFF5, "01/01/92", 8);
    m[0xFFFFE] = 0xFC;   // an AT
}

void note_video_state(uint8_t *m, uint8_t mode, uint8_t cursor_row, uint8_t cursor_column) {
    uint8_t *d = m + bda::kBase;
    const bool graphics = mode == 0x13;
    d[bda::kVideoMode] = mode;
    word(d, bda::kColumns, graphics ? 40 : 80);
    word(d, bda::kPageSize, graphics ? 0xFA00 : 0x1000);
    word(d, bda::kPageStart, 0);
    d[bda::kCursor] = cursor_column;
    d[bda::kCursor + 1] = cursor_row;
    d[bda::kActivePage] = 0;
    d[bda::kRows] = 24;
    word(d, bda::kCharHeight, graphics ? 8 : 16);
}

void note_ticks(uint8_t *m, uint32_t ticks, bool midnight) {
    uint8_t *d = m + bda::kBase;
    word(d, bda::kTicks, (uint16_t)ticks);
    word(d, bda::kTicks + 2, (uint16_t)(ticks >> 16));
    d[bda::kMidnight] = midnight ? 1 : 0;
}

}  // namespace vga
