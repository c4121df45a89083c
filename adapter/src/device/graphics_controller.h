// The graphics controller, ports 3CE (index) and 3CF (data): how a CPU
// access to the window meets the four planes. 00 set/reset and 01 its
// enable (a plane's bits from the register instead of the CPU's byte), 02
// colour compare and 07 colour don't care (read mode 1), 03 data rotate
// (bits 0-2 the count, bits 3-4 the function: replace, AND, OR, XOR with
// the latch), 04 read map select, 05 mode (bits 0-1 write mode, bit 3 read
// mode, bit 4 odd/even reads, bits 5-6 the shift modes), 06 miscellaneous
// (bit 0 graphics, bit 1 chain odd/even, bits 2-3 the memory map), 08 bit
// mask (per bit: the new data, or the latch).
#ifndef VGA_DEVICE_GRAPHICS_CONTROLLER_H
#define VGA_DEVICE_GRAPHICS_CONTROLLER_H

#include <array>
#include <cstdint>
#include <functional>

#include "device/indexed_registers.h"
#include "device/ports.h"

namespace vga {

// Where the window sits in the PC's memory, as GR06 bits 2-3 choose it.
struct MemoryMap {
    uint32_t base;   // its first linear address
    uint32_t size;   // in bytes
};

class GraphicsController {
public:
    static constexpr uint8_t kSetReset = 0x00, kEnableSetReset = 0x01, kColourCompare = 0x02,
                             kDataRotate = 0x03, kReadMap = 0x04, kMode = 0x05, kMisc = 0x06,
                             kColourDontCare = 0x07, kBitMask = 0x08;

    explicit GraphicsController(const std::array<uint8_t, 9> &initial) : regs_(0x0F) { regs_.load(initial); }

    PortTable ports();

    uint8_t reg(uint8_t i) const { return regs_[i]; }
    void write(uint8_t index, uint8_t value);
    void load(const std::array<uint8_t, 9> &values);

    uint8_t set_reset() const { return regs_[kSetReset] & 0x0F; }
    uint8_t enable_set_reset() const { return regs_[kEnableSetReset] & 0x0F; }
    uint8_t colour_compare() const { return regs_[kColourCompare] & 0x0F; }
    uint8_t colour_dont_care() const { return regs_[kColourDontCare] & 0x0F; }
    uint8_t rotate_count() const { return regs_[kDataRotate] & 0x07; }
    uint8_t logical_function() const { return (regs_[kDataRotate] >> 3) & 0x03; }
    uint8_t read_map() const { return regs_[kReadMap] & 0x03; }
    uint8_t write_mode() const { return regs_[kMode] & 0x03; }
    uint8_t read_mode() const { return (regs_[kMode] >> 3) & 0x01; }
    bool odd_even_reads() const { return regs_[kMode] & 0x10; }
    bool shift_256() const { return regs_[kMode] & 0x40; }
    bool shift_interleaved() const { return regs_[kMode] & 0x20; }
    bool graphics() const { return regs_[kMisc] & 0x01; }
    bool chain_odd_even() const { return regs_[kMisc] & 0x02; }
    uint8_t bit_mask() const { return regs_[kBitMask]; }
    MemoryMap memory_map() const;

    // Called after GR05 or GR06 changed: how the window reaches the planes
    // may have changed with it.
    std::function<void()> memory_mode_changed;

private:
    IndexedRegisters<9> regs_;
};

}  // namespace vga

#endif
