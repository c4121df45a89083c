#include "device/vga_registers.h"

namespace vga {

// The planes are made once the blocks hold mode 0x13's registers, so they
// take the segment as the chain-4 cells it already is.
VgaRegisters::VgaRegisters(uint8_t *window, uint8_t *b000)
    : sequencer(mode_registers(0x13)->sequencer),
      graphics(mode_registers(0x13)->graphics),
      crtc(misc),
      planes(window, sequencer, graphics, b000) {
    const ModeRegisters &m = *mode_registers(0x13);
    misc.set(m.misc);
    crtc.load(m.crtc);
    attribute.load(m.attribute, true);
    sequencer.memory_mode_changed = [this] { planes.addressing_changed(); };
    graphics.memory_mode_changed = [this] { planes.addressing_changed(); };
}

PortTable VgaRegisters::ports() {
    PortTable all;
    for (PortTable t : {misc.ports(), sequencer.ports(), graphics.ports(), crtc.ports(), attribute.ports()})
        for (Port &p : t) all.push_back(std::move(p));
    return all;
}

void VgaRegisters::load(const ModeRegisters &table) {
    misc.set(table.misc);
    sequencer.load(table.sequencer);
    graphics.load(table.graphics);
    crtc.load(table.crtc);
    attribute.load(table.attribute, true);
    planes.addressing_changed();
}

}  // namespace vga
