// The interrupt vector table and the BIOS data area of the emulated PC, as
// the BIOS keeps them (offsets from 0040:0000), and the ROM's fixed bytes.
// The machine keeps them in step with itself: the video mode, columns and
// cursor after each video BIOS request, the tick count when it is read, the
// keyboard buffer always (it is the key buffer itself, key_buffer.h).
#ifndef VGA_DEVICE_BIOS_DATA_AREA_H
#define VGA_DEVICE_BIOS_DATA_AREA_H

#include <cstdint>

namespace vga {

namespace bda {
constexpr uint32_t kBase = 0x400;            // 0040:0000
constexpr uint16_t kEquipment = 0x10;        // word
constexpr uint16_t kMemoryKiB = 0x13;        // word
constexpr uint16_t kKeyboardFlags = 0x17;    // two bytes
constexpr uint16_t kVideoMode = 0x49;
constexpr uint16_t kColumns = 0x4A;          // word
constexpr uint16_t kPageSize = 0x4C;         // word
constexpr uint16_t kPageStart = 0x4E;        // word
constexpr uint16_t kCursor = 0x50;           // 8 pages: column, row
constexpr uint16_t kCursorShape = 0x60;      // word
constexpr uint16_t kActivePage = 0x62;
constexpr uint16_t kCgaPalette = 0x66;       // the CGA's colour register (3D9)
constexpr uint16_t kCrtcPort = 0x63;         // word
constexpr uint16_t kTicks = 0x6C;            // double word, since midnight
constexpr uint16_t kMidnight = 0x70;
constexpr uint16_t kKeyBufferStart = 0x80;   // word
constexpr uint16_t kKeyBufferEnd = 0x82;     // word
constexpr uint16_t kRows = 0x84;             // rows less one
constexpr uint16_t kCharHeight = 0x85;       // word
constexpr uint16_t kVideoSwitches = 0x88;
constexpr uint16_t kVideoFlags = 0x89;       // bits 7 and 4: 200, 350 or 400 text lines
}  // namespace bda

// Where the ROM keeps what programs read in it: the 8x8 font's first 128
// characters where the PC's BIOS has them (int 0x43 points there), its
// last 128 and the 8x16 font where the VGA BIOS's font pointers
// (int 10h AX=0x1130) name them.
constexpr uint32_t kRomFontLinear = 0xFFA6E;   // F000:FA6E
constexpr uint32_t kRomFont8x8UpperLinear = 0xFF600;   // F000:F600
constexpr uint32_t kRomFont8x16Linear = 0xFE000;       // F000:E000
constexpr uint32_t kRomFont8x14Linear = 0xFC000;       // F000:C000
// The 9-dot forms of the 8x14 and the 8x16 fonts' characters: a character,
// its lines, ..., and 0 (docs/fonts.md says why ours list none).
constexpr uint32_t kRomAlternates9x14Linear = 0xFCF00;   // F000:CF00
constexpr uint32_t kRomAlternates9x16Linear = 0xFCF10;   // F000:CF10
constexpr uint16_t kRomSegment = 0xF000, kRomFontOffset = 0xFA6E;
constexpr uint32_t kRomIretLinear = 0xFFF53;   // F000:FF53, where unused vectors point

// The table, the data area and the ROM as the PC has them at power-on.
void lay_out_low_memory(uint8_t *memory);

// After a video BIOS request: the mode, its columns and rows, the character
// height and the cursor of page 0.
void note_video_state(uint8_t *memory, uint8_t mode, uint8_t cursor_row, uint8_t cursor_column);

// The tick count and the midnight flag.
void note_ticks(uint8_t *memory, uint32_t ticks, bool midnight);

}  // namespace vga

#endif
