#include "figures/unserved_calls.h"

#include <cstdio>

namespace vga {

namespace {

bool named_by_ax(uint8_t number, uint8_t ah) {
    switch (number) {
    case 0x10: return ah == 0x10 || ah == 0x11 || ah == 0x12 || ah == 0x1A || ah == 0x1B || ah == 0x4F;
    case 0x21: return ah == 0x44;
    case 0x33: return true;   // the mouse driver: AX is the function
    default: return false;
    }
}

}  // namespace

std::string request_name(uint8_t number, const CpuRegs &r) {
    char s[32];
    if (named_by_ax(number, r.ah())) std::snprintf(s, sizeof s, "int 0x%02X AX=0x%04X", number, r.ax());
    else std::snprintf(s, sizeof s, "int 0x%02X AH=0x%02X", number, r.ah());
    return s;
}

void UnservedCalls::record(uint8_t number, const CpuRegs &regs, const char *why) {
    std::string name = request_name(number, regs);
    if (why) name += std::string(" (") + why + ")";
    for (Call &c : calls_) {
        if (c.name == name) {
            c.times++;
            return;
        }
    }
    calls_.push_back({name, 1});
}

std::string UnservedCalls::describe() const {
    std::string s;
    for (const Call &c : calls_) {
        if (!s.empty()) s += ", ";
        s += c.name;
        s += c.times == 1 ? " (once)" : " (" + std::to_string(c.times) + " times)";
    }
    return s;
}

}  // namespace vga
