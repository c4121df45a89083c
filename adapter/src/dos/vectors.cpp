// The program's side of interrupts: its vectors set and read by the
// period's calls (vga_dos/vectors.h, dpmi.h), the interrupt flag, and
// Watcom's _chain_intr; the delivery is dos/interrupt_delivery.h.
#include <array>
#include <mutex>
#include <utility>

#include "adapter_instance.h"

#include "dos/break_vectors.h"
#include "dos/interrupt_delivery.h"
#include "dos/interrupt_timer.h"
#include "dos/software_interrupts.h"

// As vga_dos/vectors.h declares them (that header is the program's).
extern "C" {
typedef void (*vga_dos_handler)(void);
void vga_dos_setvect(int number, vga_dos_handler handler);
vga_dos_handler vga_dos_getvect(int number);
void vga_dos_chain_intr(vga_dos_handler next);
int vga_dos_interrupt_flag(int enabled);
void vga_dos_chain_vector(int number, vga_dos_handler handler);
}

namespace {

// DJGPP's chained handlers: the program's, then the one that was there.
// One wrapper a vector, each knowing its own number.
vga_dos_handler g_chained[256];
vga_dos_handler g_chained_to[256];

template <int V> void chained_wrapper() {
    g_chained[V]();
    g_chained_to[V]();
}

template <int... V> constexpr std::array<vga::InterruptHandler, sizeof...(V)> wrappers(std::integer_sequence<int, V...>) {
    return {chained_wrapper<V>...};
}
constexpr std::array<vga::InterruptHandler, 256> kChainWrappers = wrappers(std::make_integer_sequence<int, 256>{});

// The BIOS's keyboard interrupt: the key at port 0x60 into the buffer.
void bios_keyboard() { vga::Entered().machine().bios_keyboard_interrupt(); }

// Before the program first reads or sets a vector: the BIOS's own handlers
// that need the machine.
void install_bios_handlers() {
    static std::once_flag done;
    std::call_once(done, [] {
        vga::set_bios_handler(0x09, bios_keyboard);
        vga::install_bios_services();
        vga::install_break_handlers();
    });
}

}  // namespace

extern "C" {

void vga_dos_setvect(int number, vga_dos_handler handler) {
    install_bios_handlers();
    // A break is the program's from its hook on: the machine's signal
    // handlers must be in place to note it, or a SIGINT before the program's
    // first other call ends the process by default.
    if (number == vga::kCtrlBreakVector || number == vga::kCtrlCVector) (void)vga::Entered().machine();
    vga::deliver_interrupts_to_this_thread();
    vga::set_interrupt_vector((uint8_t)number, handler);
    vga::interrupt_timer_wanted();
}

vga_dos_handler vga_dos_getvect(int number) {
    install_bios_handlers();
    return vga::interrupt_vector((uint8_t)number);
}

void vga_dos_chain_intr(vga_dos_handler next) { vga::chain_interrupt(next); }

int vga_dos_interrupt_flag(int enabled) {
    const bool was = vga::interrupts_enabled();
    vga::set_interrupts_enabled(enabled != 0);
    return was ? 1 : 0;
}

// The handler first, then what was at the vector before.
void vga_dos_chain_vector(int number, vga_dos_handler handler) {
    const uint8_t v = (uint8_t)number;
    g_chained_to[v] = vga::interrupt_vector(v);
    g_chained[v] = handler;
    vga_dos_setvect(v, kChainWrappers[v]);
}

}  // extern "C"
