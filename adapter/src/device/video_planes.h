// Video memory as the VGA has it: four planes of 64 KiB, and the four
// latches that every CPU read of the window loads, one byte from each plane.
// A CPU write reaches the planes that the map mask enables, through the
// graphics controller's write mode:
//   0: the byte rotated, or set/reset where enabled, then the logical
//      function with the latch, then the bit mask choosing per bit the new
//      data or the latch;
//   1: the latches themselves (a copy of four pixels with one byte);
//   2: the byte's bits 0-3 spread over their planes, function and bit mask
//      as in 0;
//   3: the rotated byte ANDed with the bit mask is the mask, set/reset the
//      data.
// A read gives one plane's byte (read mode 0: the read map, or the plane the
// address picks under chain-4 and odd/even) or, in read mode 1, the pixels
// whose planes match the colour compare where the don't care asks.
//
// The CPU address picks the plane and offset: under chain-4 plane A & 3 at
// offset A & ~3 (mode 0x13); with odd/even writes plane A & 1 of each pair
// at A & ~1 (text modes, CGA's 4-colour modes); otherwise every enabled
// plane at A (the planar and the unchained modes, and plane 0 alone in
// CGA's 2-colour mode).
//
// Mode 0x13 stays as fast as plain memory. While chain-4 is on and the
// window is at A000, the 64 KiB segment that the program stores into is the
// planes' chain-4 cells themselves (plane p of offset o is segment byte
// o + p for o a multiple of 4): nothing is copied per access. When chain-4
// goes off (or the window moves) those cells are taken into the planes; when
// it comes back they are put into the segment again.
#ifndef VGA_DEVICE_VIDEO_PLANES_H
#define VGA_DEVICE_VIDEO_PLANES_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "device/graphics_controller.h"
#include "device/sequencer.h"

namespace vga {

constexpr uint32_t kPlaneSize = 65536;

class VideoPlanes {
public:
    // `window` is the 64 KiB segment the program sees at A000; `b000` the
    // 64 KiB the program sees at B000..BFFF (null: the text modes' planes
    // are kept in the cells alone, as the others).
    VideoPlanes(uint8_t *window, const Sequencer &seq, const GraphicsController &gc, uint8_t *b000 = nullptr);

    // After the sequencer's memory mode or the graphics controller's mode or
    // map changed.
    void addressing_changed();

    // The segment is the chain-4 cells (see above).
    bool direct() const { return direct_; }

    // Whether the window currently covers this linear address.
    bool in_window(uint32_t linear) const;

    // A CPU access to the window at a linear address in it.
    uint8_t read(uint32_t linear);
    void write(uint32_t linear, uint8_t value);

    // Byte p of the result is plane p's.
    uint32_t latches() const { return latches_; }
    uint32_t cell(uint16_t offset) const {
        if (direct_ && (offset & 3) == 0) {
            uint32_t c;
            std::memcpy(&c, window_ + offset, 4);
            return c;
        }
        if (text_ && in_text(offset)) {
            if (plane0_window_) return (cells_[offset] & 0xFFFFFF00u) | text_[offset];
            return (cells_[offset] & 0xFFFF0000u) | text_[offset] | (uint32_t)text_[offset + 1] << 8;
        }
        return cells_[offset];
    }
    uint8_t plane_byte(unsigned plane, uint16_t offset) const { return (uint8_t)(cell(offset) >> (8 * plane)); }

    // Offset's four plane bytes set at once, past the CPU's routes (the
    // BIOS's own pixels).
    void set_cell(uint16_t offset, uint32_t value) {
        if (direct_ && (offset & 3) == 0) {
            std::memcpy(window_ + offset, &value, 4);
        } else if (text_ && in_text(offset)) {
            text_[offset] = (uint8_t)value;
            if (!plane0_window_) text_[offset + 1] = (uint8_t)(value >> 8);
            cells_[offset] = value;
        } else {
            cells_[offset] = value;
        }
    }

    // The characters and attributes (with odd/even; without it, plane 0)
    // are the B000/B800 window (see above): its first byte, or null.
    const uint8_t *text_window() const { return text_; }

    // While a CPU store is nothing but its byte put into the planes the map
    // mask enables (write mode 0 with no set/reset, rotate, function or bit
    // mask; unchained, no odd/even, the window at A000): the cells' bytes,
    // plane p of offset o at [4 * o + p]. Null otherwise.
    uint8_t *plain_store_cells();

    // Every plane zero, as a mode set leaves them.
    void clear();

private:
    struct Target {
        uint16_t offset;
        uint8_t write_planes;
        uint8_t read_plane;
    };
    Target decode(uint32_t linear) const;
    bool wants_direct() const;
    uint8_t *wants_text(bool &plane0) const;
    bool in_text(uint16_t offset) const { return (plane0_window_ || (offset & 1) == 0) && offset < kTextWindowSize; }
    // The window's bytes into the cells, and the cells' out to a window.
    void take_window();
    void give_window(uint8_t *window, bool plane0);
    static constexpr uint32_t kTextWindowSize = 0x8000;

    uint8_t *window_;
    uint8_t *b000_;
    const Sequencer &seq_;
    const GraphicsController &gc_;
    // Offset o's four plane bytes in one word, plane p in byte p: the
    // latches are a word, and each write mode works on all planes at once.
    std::vector<uint32_t> cells_;
    uint32_t latches_ = 0;
    bool direct_;
    uint8_t *text_ = nullptr;   // the window that is planes 0 and 1, or null
    bool plane0_window_ = false;   // ... or plane 0 alone (no odd/even: mode 0x06)
};

}  // namespace vga

#endif
