#include "device/ports.h"

#include <cstdio>
#include <stdexcept>

namespace vga {

void PortMap::claim(PortTable table) {
    for (Port &p : table) {
        if (find(p.number)) {
            char what[64];
            std::snprintf(what, sizeof what, "port 0x%X is claimed twice", p.number);
            throw std::logic_error(what);
        }
        ports_.push_back(std::move(p));
    }
}

const Port *PortMap::find(uint16_t port) const {
    for (const Port &p : ports_)
        if (p.number == port) return &p;
    return nullptr;
}

uint8_t PortMap::read(uint16_t port, uint64_t t) const {
    const Port *p = find(port);
    return p && p->read ? p->read(t) : kFloatingBus;
}

void PortMap::write(uint16_t port, uint8_t value, uint64_t t) const {
    const Port *p = find(port);
    if (p && p->write) p->write(value, t);
}

}  // namespace vga
