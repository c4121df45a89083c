#include "device/misc_output.h"

namespace vga {

PortTable MiscOutput::ports() {
    return {
        {0x3C2, nullptr, [this](uint8_t v, uint64_t) { value_ = v; }},
        {0x3CC, [this](uint64_t) { return value_; }, nullptr},
    };
}

}  // namespace vga
