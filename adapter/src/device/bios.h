// The video BIOS, interrupt 0x10: mode set and query (0x13, the 16-colour
// 0x0D, 0x0E, 0x10, 0x12, text), display combination, the attribute
// controller's palette and overscan, the DAC one entry or a block at a time,
// pixels in the graphics modes (bios_pixels.cpp), the cursor position and
// teletype output. Requests it does not know leave the registers alone, as a
// VGA BIOS does, and say they were not served.
#ifndef VGA_DEVICE_BIOS_H
#define VGA_DEVICE_BIOS_H

#include <cstdint>

#include <vga/adapter.h>

#include "device/cpu_regs.h"
#include "device/dac.h"
#include "device/vga_registers.h"

namespace vga {

class VideoBios {
public:
    // `vga` null: a BIOS of the DAC and the segment alone (tests of it).
    // `b8000`: the PC's memory at B800:0000, where a program may have drawn
    // before any mode set.
    VideoBios(uint8_t *memory, Dac &dac, VgaRegisters *vga = nullptr, uint8_t *b8000 = nullptr)
        : memory_(memory), dac_(dac), vga_(vga), conventional_memory_b8000_(b8000) {}

    BiosOutcome serve(CpuRegs &regs);

    uint8_t mode() const { return mode_; }
    bool graphics() const { return mode_ == 0x13 || planar_mode(mode_); }
    // The overscan: the attribute controller's AR11 when there is one.
    uint8_t border() const { return vga_ ? vga_->attribute.overscan() : border_; }
    bool text() const { return text_mode(mode_); }
    uint8_t cursor_row() const { return cursor_row_; }
    uint8_t cursor_column() const { return cursor_column_; }

    // The program draws on the text screen of the mode DOS left: its
    // registers and font are loaded now if no mode set has loaded any.
    void power_on_text();

private:
    bool set_mode(uint8_t al);
    void load_text_mode(uint8_t mode, bool keep);
    void load_font(const uint8_t *font, int height, int map);
    BiosOutcome palette(CpuRegs &r);
    BiosOutcome attribute_palette(CpuRegs &r);
    BiosOutcome font_information(CpuRegs &r);
    BiosOutcome pixel(CpuRegs &r);
    BiosOutcome planar_pixel(CpuRegs &r);
    BiosOutcome teletype(uint8_t c);

    uint8_t *memory_;
    Dac &dac_;
    VgaRegisters *vga_;
    uint8_t *conventional_memory_b8000_;
    bool registers_loaded_ = false;   // by a mode set (the registers start as mode 0x13's)
    uint8_t mode_ = 0x03;   // DOS leaves the adapter in 80x25 colour text
    bool kept_memory_ = false;
    uint8_t border_ = 0;
    uint8_t cursor_row_ = 0, cursor_column_ = 0;
};

}  // namespace vga

#endif
