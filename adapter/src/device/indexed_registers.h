// A block of VGA registers behind one index port and one data port: the
// program writes the register's number to the index port, then reads or
// writes the register at the data port. The sequencer, the graphics
// controller and the CRT controller are each such a block. The index keeps
// only the bits the block decodes (a number past the block's last register
// reaches nothing: its writes are lost and it reads as the floating bus).
// A word written to the index port (OUT DX, AX) arrives as two byte writes,
// index then data, which is why programs write 0F02h to 3C4 for a map mask.
#ifndef VGA_DEVICE_INDEXED_REGISTERS_H
#define VGA_DEVICE_INDEXED_REGISTERS_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "device/ports.h"

namespace vga {

template <size_t Count>
class IndexedRegisters {
public:
    explicit IndexedRegisters(uint8_t index_bits) : index_bits_(index_bits) {}

    uint8_t index() const { return index_; }
    void set_index(uint8_t value) { index_ = value & index_bits_; }
    bool decoded() const { return index_ < Count; }

    uint8_t read() const { return decoded() ? regs_[index_] : kFloatingBus; }

    uint8_t operator[](size_t i) const { return regs_[i]; }
    void set(size_t i, uint8_t value) { regs_[i] = value; }

    template <size_t N>
    void load(const std::array<uint8_t, N> &values) {
        static_assert(N == Count, "a register table names every register of its block");
        regs_ = values;
    }

private:
    std::array<uint8_t, Count> regs_{};
    uint8_t index_ = 0;
    uint8_t index_bits_;
};

}  // namespace vga

#endif
