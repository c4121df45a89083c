// The adapter's modules (the window's, the video formats'): shared objects
// of its own, installed in vgalib/ beside the shared adapter library and
// loaded only by a run that needs one, so that their libraries (SDL2,
// FFmpeg's) cost a run nothing that does not use them. A program that has
// the adapter's code linked in itself (the tests, the benchmarks) finds the
// build's modules.
#ifndef VGA_OS_ADAPTER_MODULE_H
#define VGA_OS_ADAPTER_MODULE_H

#include <string>

namespace vga {

// Opens the module `file` (e.g. "vgalib/libvga_video.so") and kept open
// until exit; null with one line in `why` ("the `what` module did not
// load: ...") when it cannot be had.
void *open_adapter_module(const char *file, const char *what, std::string &why);

// Its entry point `name`, or null with `why` naming what is missing.
void *adapter_module_entry(void *module, const char *file, const char *name, std::string &why);

}  // namespace vga

#endif
