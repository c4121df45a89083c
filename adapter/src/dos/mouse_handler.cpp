#include "dos/mouse_handler.h"

#include <vga/adapter.h>

// The declaration programs see, by its path (register_file.cpp says why).
#include "../../dos/vga_dos/register_file.h"

namespace vga {

void call_mouse_handler(const MouseHandlerCall &call) {
    VgaDosRegisterFile &f = vga_dos_registers;
    const VgaDosRegisterFile kept = f;
    f.ax = call.conditions;
    f.bx = call.buttons;
    f.cx = call.x;
    f.dx = call.y;
    f.si = (unsigned short)call.mickeys_x;
    f.di = (unsigned short)call.mickeys_y;
    // A far pointer is the host address it holds (vga_dos/regs.h): ES:DX
    // names the function itself.
    auto handler = reinterpret_cast<void (*)(void)>(call.address);
    handler();
    f = kept;
}

}  // namespace vga
