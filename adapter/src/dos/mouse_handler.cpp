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

namespace {

// The handler's address travels as the context; its registers as words.
void run_call(void *context, const uint16_t *words) {
    MouseHandlerCall call;
    call.address = (uintptr_t)context;
    call.conditions = words[0], call.buttons = words[1], call.x = words[2], call.y = words[3];
    call.mickeys_x = (int16_t)words[4], call.mickeys_y = (int16_t)words[5];
    call_mouse_handler(call);
}

}  // namespace

InterruptCall mouse_handler_interrupt(const MouseHandlerCall &call) {
    InterruptCall i{};
    i.run = run_call;
    i.context = (void *)call.address;
    i.words[0] = call.conditions, i.words[1] = call.buttons, i.words[2] = call.x, i.words[3] = call.y;
    i.words[4] = (uint16_t)call.mickeys_x, i.words[5] = (uint16_t)call.mickeys_y;
    return i;
}

}  // namespace vga
