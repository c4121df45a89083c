// The attribute controller: one port, 3C0, for both its index and its data,
// told apart by a flip-flop that every write to 3C0 turns over and every
// read of input status 1 (3DA, or 3BA in mono) sets back to the index. A
// read of 3C0 gives the index, of 3C1 the register the index names. The
// index's bit 5 (palette address source) is kept beside it: while it is 0
// the CPU has the palette and the screen shows only the overscan colour,
// which is why programs write 20h to 3C0 when they are done. Registers:
// 00-0F the palette (a 16-colour pixel's 6-bit DAC index), 10 mode control
// (bit 0 graphics, bit 5 pel panning only above the split, bit 6 8-bit
// pixels, bit 7 palette bits 4-5 from 14), 11 overscan, 12 colour plane
// enable, 13 horizontal pel panning, 14 colour select.
#ifndef VGA_DEVICE_ATTRIBUTE_CONTROLLER_H
#define VGA_DEVICE_ATTRIBUTE_CONTROLLER_H

#include <array>
#include <cstdint>

#include "device/ports.h"

namespace vga {

class AttributeController {
public:
    static constexpr uint8_t kModeControl = 0x10, kOverscan = 0x11, kColourPlaneEnable = 0x12,
                             kPelPanning = 0x13, kColourSelect = 0x14;
    static constexpr size_t kCount = 0x15;

    PortTable ports();

    // 3C0 written: the index or, every second write, the data.
    void write(uint8_t value);
    // A read of input status 1.
    void reset_flip_flop() { at_data_ = false; }
    bool expects_data() const { return at_data_; }

    uint8_t index() const { return (uint8_t)(index_ | (palette_to_screen_ ? 0x20 : 0)); }
    uint8_t reg(uint8_t i) const { return i < kCount ? regs_[i] : kFloatingBus; }
    void set(uint8_t i, uint8_t value);
    void load(const std::array<uint8_t, kCount> &values, bool palette_to_screen);

    bool palette_to_screen() const { return palette_to_screen_; }
    uint8_t palette(uint8_t i) const { return regs_[i & 0x0F]; }
    uint8_t mode_control() const { return regs_[kModeControl]; }
    uint8_t overscan() const { return regs_[kOverscan]; }
    uint8_t colour_plane_enable() const { return regs_[kColourPlaneEnable] & 0x0F; }
    uint8_t pel_panning() const { return regs_[kPelPanning] & 0x0F; }
    uint8_t colour_select() const { return regs_[kColourSelect] & 0x0F; }

private:
    std::array<uint8_t, kCount> regs_{};
    uint8_t index_ = 0;
    bool palette_to_screen_ = true;
    bool at_data_ = false;
};

}  // namespace vga

#endif
