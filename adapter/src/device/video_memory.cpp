// The A000 segment. A plain static block: its address is fixed before main
// runs, so the libraries can take it at static initialisation without
// starting the rest of the adapter.
#include <vga/adapter.h>

namespace {
alignas(64) uint8_t g_segment_a000[65536];
}

extern "C" uint8_t *vga_memory(void) { return g_segment_a000; }
