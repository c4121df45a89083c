// Ports the program uses that no device of this adapter answers (the timer,
// the speaker, the keyboard controller, a sound card, the VGA registers it
// does not emulate): each group said once, in one line, when the program
// first reaches it, and the run goes on (a write is lost, a read gives
// 0xFF, as on an empty bus).
#ifndef VGA_FIGURES_UNEMULATED_PORTS_H
#define VGA_FIGURES_UNEMULATED_PORTS_H

#include <cstdint>
#include <string>
#include <vector>

namespace vga {

class UnemulatedPorts {
public:
    // The program read (`write` false) or wrote `port`, which no device
    // answers.
    void note(uint16_t port, bool write);

private:
    std::vector<std::string> said_;
};

// The group a port belongs to, as a person looks it up: "0x61 (the PC
// speaker)", "0x40-0x43 (the timer)"; a port of no known group by itself.
std::string port_group(uint16_t port);

}  // namespace vga

#endif
