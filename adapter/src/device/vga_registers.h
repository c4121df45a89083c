// The VGA's own parts beside the DAC and the status register: the misc
// output, the sequencer, the graphics controller, the CRT controller, the
// attribute controller and the four planes they shape. The registers start
// as mode 0x13 has them, so video memory written before any mode set is the
// chain-4 picture that a mode set with memory kept (0x93) shows.
#ifndef VGA_DEVICE_VGA_REGISTERS_H
#define VGA_DEVICE_VGA_REGISTERS_H

#include <cstdint>

#include "device/attribute_controller.h"
#include "device/crtc.h"
#include "device/graphics_controller.h"
#include "device/misc_output.h"
#include "device/mode_registers.h"
#include "device/ports.h"
#include "device/sequencer.h"
#include "device/video_planes.h"

namespace vga {

class VgaRegisters {
public:
    // `window` is the 64 KiB segment at A000; `b000` the PC's memory at
    // B000..BFFF, where the text modes' characters are (null: in the planes
    // alone).
    explicit VgaRegisters(uint8_t *window, uint8_t *b000 = nullptr);
    VgaRegisters(const VgaRegisters &) = delete;
    VgaRegisters &operator=(const VgaRegisters &) = delete;

    // Every block's ports, for the bus.
    PortTable ports();

    // Sets every register from a mode's table, as the BIOS's mode set does;
    // the attribute controller's flip-flop at the index, the palette given
    // to the screen.
    void load(const ModeRegisters &table);

    MiscOutput misc;
    Sequencer sequencer;
    GraphicsController graphics;
    Crtc crtc;
    AttributeController attribute;
    VideoPlanes planes;
};

}  // namespace vga

#endif
