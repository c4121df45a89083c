// The BIOS and DOS requests the adapter did not serve, for the run's
// figures: a program that asks for something this adapter lacks (another
// video mode, a VESA call, the mouse) runs on, and VGA_STATS=1 says what it
// asked for.
#ifndef VGA_UNSERVED_CALLS_H
#define VGA_UNSERVED_CALLS_H

#include <cstdint>
#include <string>
#include <vector>

#include "device/cpu_regs.h"

namespace vga {

class UnservedCalls {
public:
    void record(uint8_t number, const CpuRegs &regs, const char *why);
    bool empty() const { return calls_.empty(); }
    // "int 0x10 AX=0x4F02 (3 times), int 0x33 AX=0x0000 (once)", in the
    // order they first came.
    std::string describe() const;

private:
    struct Call {
        std::string name;
        uint64_t times;
    };
    std::vector<Call> calls_;
};

// The request as a person looks it up: by AX where AL picks a subfunction
// of the function in AH (or the whole of AX is the function, as with the
// mouse), else by AH.
std::string request_name(uint8_t number, const CpuRegs &regs);

}  // namespace vga

#endif
