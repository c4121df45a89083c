#include "figures/unemulated_ports.h"

#include <algorithm>
#include <cstdio>

namespace vga {

namespace {

struct Group {
    uint16_t first, last;
    const char *name;
};

constexpr Group kGroups[] = {
    {0x20, 0x21, "the interrupt controller"},
    {0xA0, 0xA1, "the second interrupt controller"},
    {0x40, 0x43, "the timer"},
    {0x60, 0x60, "the keyboard controller"},
    {0x64, 0x64, "the keyboard controller"},
    {0x61, 0x61, "the PC speaker"},
    {0x201, 0x201, "the game port"},
    {0x220, 0x22F, "a Sound Blaster"},
    {0x388, 0x389, "an AdLib"},
    {0x378, 0x37A, "the printer port"},
    {0x3F8, 0x3FF, "the serial port"},
    {0x3B0, 0x3BF, "the monochrome adapter's registers"},
    {0x3C0, 0x3CF, "VGA registers this adapter does not emulate"},
    {0x3D0, 0x3DF, "VGA registers this adapter does not emulate"},
};

}  // namespace

std::string port_group(uint16_t port) {
    char s[96];
    for (const Group &g : kGroups) {
        if (port < g.first || port > g.last) continue;
        if (g.first == g.last) std::snprintf(s, sizeof s, "0x%X (%s)", g.first, g.name);
        else std::snprintf(s, sizeof s, "0x%X-0x%X (%s)", g.first, g.last, g.name);
        return s;
    }
    std::snprintf(s, sizeof s, "0x%X", port);
    return s;
}

void UnemulatedPorts::note(uint16_t port, bool write) {
    const std::string group = port_group(port);
    if (std::find(said_.begin(), said_.end(), group) != said_.end()) return;
    said_.push_back(group);
    std::fprintf(stderr, "vga: the program %s port %s, which this adapter does not have; it goes on\n",
                 write ? "writes" : "reads", group.c_str());
    std::fflush(stderr);
}

}  // namespace vga
