#include "planar_hooks.h"

namespace vga_cc {

std::vector<std::string> planar_compile_options() {
    // Checks inline however many a function has (gcc makes them calls past
    // a count, and from the first one for the kernel). The stack and
    // globals are never video memory: their checks left out.
    // VGA_PLANAR_HOOKS has the prelude map the shadow before the program's
    // own constructors.
    return {"-fsanitize=kernel-address", "-fasan-shadow-offset=0x100000000000", "--param",
            "asan-instrumentation-with-call-threshold=2147483647", "--param", "asan-stack=0",
            "--param", "asan-globals=0", "-DVGA_PLANAR_HOOKS=1"};
}

std::vector<std::string> planar_link_options() {
    return {"-Wl,--wrap=memset,--wrap=memcpy,--wrap=memmove"};
}

}  // namespace vga_cc
