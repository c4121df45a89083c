// The I/O ports a device answers, and the bus's map of them.
//
// Each device declares its own ports in a small table: the port's number
// and what a read and a write of it do (either may be left out). The bus
// looks a port up in the map made of those tables; a port no device claims
// takes writes without effect and reads as 0xFF, as an empty ISA bus does
// (its data lines float high). A new port is one line in its device's
// table.
#ifndef VGA_DEVICE_PORTS_H
#define VGA_DEVICE_PORTS_H

#include <cstdint>
#include <functional>
#include <vector>

namespace vga {

// What a device does for one port. `t` is the access's emulated time.
struct Port {
    uint16_t number;
    std::function<uint8_t(uint64_t t)> read;                  // empty: reads float high
    std::function<void(uint8_t value, uint64_t t)> write;     // empty: writes are lost
};

using PortTable = std::vector<Port>;

constexpr uint8_t kFloatingBus = 0xFF;

class PortMap {
public:
    // Adds a device's table. A port already claimed by another device is a
    // fault in the machine's making: std::logic_error.
    void claim(PortTable table);

    // Whether a device answers `port`.
    bool claimed(uint16_t port) const { return find(port) != nullptr; }

    uint8_t read(uint16_t port, uint64_t t) const;
    void write(uint16_t port, uint8_t value, uint64_t t) const;

private:
    const Port *find(uint16_t port) const;

    // A handful of ports: a plain search beats any index.
    std::vector<Port> ports_;
};

}  // namespace vga

#endif
