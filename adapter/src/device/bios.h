// The video BIOS, interrupt 0x10: mode set and query, display combination,
// overscan colour. Requests it does not know leave the registers alone, as a
// VGA BIOS does.
#ifndef VGA_DEVICE_BIOS_H
#define VGA_DEVICE_BIOS_H

#include <cstdint>

#include <vga/adapter.h>

#include "device/dac.h"

namespace vga {

class VideoBios {
public:
    VideoBios(uint8_t *memory, Dac &dac) : memory_(memory), dac_(dac) {}

    // True when the request switched the video mode.
    bool call(VgaRegs &regs);

    uint8_t mode() const { return mode_; }
    bool graphics() const { return mode_ == 0x13; }
    uint8_t border() const { return border_; }

private:
    bool set_mode(uint8_t al);

    uint8_t *memory_;
    Dac &dac_;
    uint8_t mode_ = 0x03;   // DOS leaves the adapter in 80x25 colour text
    bool kept_memory_ = false;
    uint8_t border_ = 0;
};

}  // namespace vga

#endif
