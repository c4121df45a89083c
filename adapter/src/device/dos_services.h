// The few DOS services (interrupt 0x21) that programs print and end with:
// AH=0x02 and 0x06 print the character in DL, AH=0x09 the string at DS:DX
// up to its '$', AH=0x40 CX bytes at DS:DX to handle 1 or 2, AH=0x4C end
// the program with exit status AL. What they print is the console's: the
// machine draws it on the screen or hands it to the host's standard
// output (Machine::to_console).
#ifndef VGA_DEVICE_DOS_SERVICES_H
#define VGA_DEVICE_DOS_SERVICES_H

#include "device/cpu_regs.h"

namespace vga {

BiosOutcome dos_services(CpuRegs &regs);

}  // namespace vga

#endif
