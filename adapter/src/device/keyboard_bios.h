// The keyboard BIOS, interrupt 0x16, on the keyboard buffer: AH=0x00 / 0x10
// read a key (AH scan code, AL character), AH=0x01 / 0x11 look at the next
// one without taking it (zero flag set when there is none). The enhanced
// functions (0x10, 0x11) answer as the plain ones do.
#ifndef VGA_DEVICE_KEYBOARD_BIOS_H
#define VGA_DEVICE_KEYBOARD_BIOS_H

#include "device/cpu_regs.h"
#include "device/key_buffer.h"

namespace vga {

// A read with the buffer empty asks the machine to wait for a key press
// (wants_key) and to ask again.
BiosOutcome keyboard_bios(CpuRegs &regs, KeyBuffer &keys);

}  // namespace vga

#endif
