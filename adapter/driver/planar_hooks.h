// What --vga-planar adds to a DOS program's compile and link: gcc's
// kernel-address checks, inline, against the shadow the adapter's runtime
// maps (adapter/src/dos/video_hooks.cpp, at the same offset), and the
// program's memset, memcpy and memmove taken to the runtime's, which carry
// a block that reaches video memory out against the planes.
#ifndef VGA_CC_PLANAR_HOOKS_H
#define VGA_CC_PLANAR_HOOKS_H

#include <string>
#include <vector>

namespace vga_cc {

std::vector<std::string> planar_compile_options();
std::vector<std::string> planar_link_options();

}  // namespace vga_cc

#endif
