// The few DOS services (interrupt 0x21) that graphics programs end with:
// AH=0x02 print the character in DL, AH=0x09 print the string at DS:DX up
// to its '$', AH=0x4C end the program with exit status AL.
//
// In mode 0x13 DOS would draw the text into the picture through the video
// BIOS, which this adapter does not: there the printing functions are not
// served.
#ifndef VGA_DEVICE_DOS_SERVICES_H
#define VGA_DEVICE_DOS_SERVICES_H

#include "device/cpu_regs.h"

namespace vga {

BiosOutcome dos_services(CpuRegs &regs, bool graphics);

}  // namespace vga

#endif
