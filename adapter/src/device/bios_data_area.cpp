#include "device/bios_data_area.h"

#include <cstring>

#include "device/rom_font.h"
#include "device/little_endian.h"

namespace vga {

void lay_out_low_memory(uint8_t *m) {
    std::memset(m, 0, 0x500);
    // Every vector at an IRET in the ROM, as a BIOS leaves the ones it does
    // not serve; 0x43 at the 8x8 font of the graphics modes, 0x1F (its
    // upper half) at nothing, as before a program loads one.
    for (uint32_t v = 0; v < 256; v++) {
        put_word(m, v * 4, (uint16_t)(kRomIretLinear - 0xF0000));
        put_word(m, v * 4 + 2, kRomSegment);
    }
    put_word(m, 0x1F * 4, 0);
    put_word(m, 0x1F * 4 + 2, 0);
    put_word(m, 0x43 * 4, kRomFontOffset);
    put_word(m, 0x43 * 4 + 2, kRomSegment);

    uint8_t *d = m + bda::kBase;
    put_word(d, bda::kEquipment, 0x0022);   // a maths coprocessor, 80x25 colour
    put_word(d, bda::kMemoryKiB, 640);
    put_word(d, bda::kKeyBufferStart, 0x1E);
    put_word(d, bda::kKeyBufferEnd, 0x3E);
    put_word(d, 0x1A, 0x1E);
    put_word(d, 0x1C, 0x1E);
    put_word(d, bda::kCrtcPort, 0x3D4);
    put_word(d, bda::kCursorShape, 0x0607);
    d[0x87] = 0x60, d[0x88] = 0x09, d[0x89] = 0x11;   // a VGA's own switches
    note_video_state(m, 0x03, 0, 0);

    std::memcpy(m + kRomFontLinear, kRomFont8x8, 128 * 8);
    std::memcpy(m + kRomFont8x8UpperLinear, kRomFont8x8 + 128 * 8, 128 * 8);
    std::memcpy(m + kRomFont8x16Linear, kRomFont8x16, sizeof kRomFont8x16);
    // The 8x14 font of the 350-line screens: the 8x16's glyphs without the
    // first and last line, which the VGA's 8x16 shapes leave blank.
    for (int c = 0; c < 256; c++) std::memcpy(m + kRomFont8x14Linear + c * 14, kRomFont8x16 + c * 16 + 1, 14);
    m[kRomAlternates9x14Linear] = 0;
    m[kRomAlternates9x16Linear] = 0;
    m[kRomIretLinear] = 0xCF;   // IRET
    std::memcpy(m + 0xFFFF5, "01/01/92", 8);
    m[0xFFFFE] = 0xFC;   // an AT
}

namespace {

// What the VGA BIOS keeps of each mode: text columns, the bytes of a page,
// the rows less one and the character's height in scan lines.
struct ModeFacts {
    uint8_t mode;
    uint16_t columns, page_size;
    uint8_t rows_less_one, char_height;
};
constexpr ModeFacts kModeFacts[] = {
    {0x00, 40, 0x0800, 24, 16}, {0x01, 40, 0x0800, 24, 16}, {0x02, 80, 0x1000, 24, 16},
    {0x03, 80, 0x1000, 24, 16}, {0x04, 40, 0x4000, 24, 8},  {0x05, 40, 0x4000, 24, 8},
    {0x06, 80, 0x4000, 24, 8},  {0x07, 80, 0x1000, 24, 16}, {0x0D, 40, 0x2000, 24, 8},
    {0x0E, 80, 0x4000, 24, 8},  {0x10, 80, 0x8000, 24, 14}, {0x12, 80, 0xA000, 29, 16},
    {0x13, 40, 0xFA00, 24, 8},
};

}  // namespace

void note_video_state(uint8_t *m, uint8_t mode, uint8_t cursor_row, uint8_t cursor_column) {
    uint8_t *d = m + bda::kBase;
    ModeFacts facts = kModeFacts[3];   // a mode not in the table keeps the text mode's
    for (const ModeFacts &f : kModeFacts)
        if (f.mode == mode) facts = f;
    d[bda::kVideoMode] = mode;
    put_word(d, bda::kColumns, facts.columns);
    put_word(d, bda::kPageSize, facts.page_size);
    put_word(d, bda::kPageStart, 0);
    d[bda::kCursor] = cursor_column;
    d[bda::kCursor + 1] = cursor_row;
    d[bda::kActivePage] = 0;
    d[bda::kRows] = facts.rows_less_one;
    put_word(d, bda::kCharHeight, facts.char_height);
}

void note_ticks(uint8_t *m, uint32_t ticks, bool midnight) {
    uint8_t *d = m + bda::kBase;
    put_word(d, bda::kTicks, (uint16_t)ticks);
    put_word(d, bda::kTicks + 2, (uint16_t)(ticks >> 16));
    d[bda::kMidnight] = midnight ? 1 : 0;
}

}  // namespace vga
