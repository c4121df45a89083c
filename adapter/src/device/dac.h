// The DAC: 256 colour entries of three 6-bit components, reached through a
// write index (0x3C8), a read index (0x3C7) and one data port (0x3C9). A
// three-step component counter walks red, green, blue; after the third byte
// the index moves to the next entry, wrapping from 255 to 0. The pel mask
// (0x3C6) is ANDed with every pixel's index before the lookup.
#ifndef VGA_DEVICE_DAC_H
#define VGA_DEVICE_DAC_H

#include <cstdint>

#include "device/ports.h"

namespace vga {

extern const uint8_t kDefaultPalette[256][3];

class Dac {
public:
    using Entries = uint8_t[256][3];

    Dac();

    // 0x3C6 (pel mask), 0x3C7 (read index; reads the state), 0x3C8 (write
    // index), 0x3C9 (data).
    PortTable ports();

    void load_default();

    void set_write_index(uint8_t index);
    void set_read_index(uint8_t index);
    void write_data(uint8_t value);
    uint8_t read_data();

    // Reading 0x3C7: 3 after a read index was set, 0 after a write index.
    uint8_t state() const { return reading_ ? 3 : 0; }
    // Reading 0x3C8.
    uint8_t write_index() const { return write_index_; }

    const Entries &entries() const { return entries_; }

    // Written and read at 0x3C6; 0xFF from the start and after a mode set.
    uint8_t mask() const { return mask_; }
    void set_mask(uint8_t mask);

    // Moves on whenever an entry is written, so that the beam can tell a
    // palette that may have changed from the one it scanned before without
    // comparing 768 bytes at every line.
    uint64_t generation() const { return generation_; }

private:
    Entries entries_;
    uint8_t write_index_ = 0;
    uint8_t read_index_ = 0;
    uint8_t component_ = 0;   // 0 red, 1 green, 2 blue
    uint8_t pending_[3] = {};
    bool reading_ = false;
    uint8_t mask_ = 0xFF;
    uint64_t generation_ = 0;
};

}  // namespace vga

#endif
