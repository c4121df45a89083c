// The sequencer, ports 3C4 (index) and 3C5 (data): 00 reset, 01 clocking
// mode (bit 5 turns the screen off, bit 3 halves the dot clock, bit 0 picks
// 8-dot characters), 02 map mask (the planes a write reaches), 03 character
// map select, 04 memory mode (bit 3 chain-4, bit 2 set turns the odd/even
// addressing of writes off, bit 1 the full 256 KiB).
#ifndef VGA_DEVICE_SEQUENCER_H
#define VGA_DEVICE_SEQUENCER_H

#include <array>
#include <cstdint>
#include <functional>

#include "device/indexed_registers.h"
#include "device/ports.h"

namespace vga {

class Sequencer {
public:
    static constexpr uint8_t kClocking = 0x01, kMapMask = 0x02, kMemoryMode = 0x04;

    explicit Sequencer(const std::array<uint8_t, 5> &initial) : regs_(0x07) { regs_.load(initial); }

    PortTable ports();

    uint8_t reg(uint8_t i) const { return regs_[i]; }
    void write(uint8_t index, uint8_t value);
    void load(const std::array<uint8_t, 5> &values);

    uint8_t map_mask() const { return regs_[kMapMask] & 0x0F; }
    bool chain4() const { return regs_[kMemoryMode] & 0x08; }
    bool odd_even_writes() const { return !(regs_[kMemoryMode] & 0x04); }
    bool screen_off() const { return regs_[kClocking] & 0x20; }
    bool half_dot_clock() const { return regs_[kClocking] & 0x08; }
    bool eight_dot_characters() const { return regs_[kClocking] & 0x01; }

    // Called after the memory mode changed: how the CPU's window reaches
    // the planes may have changed with it.
    std::function<void()> memory_mode_changed;

private:
    IndexedRegisters<5> regs_;
};

}  // namespace vga

#endif
