#include "pacing/held_back_time.h"

#include "device/timing.h"

namespace vga {

uint64_t host_ns_to_dots(int64_t ns) {
    if (ns <= 0) return 0;
    return dots_from_ns((uint64_t)ns);
}

}  // namespace vga
