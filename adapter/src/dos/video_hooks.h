// The runtime of the memory-access hooks that `vga-cc --vga-planar` compiles
// into a program (GCC's kernel-address instrumentation made calls:
// __asan_loadN_noabort / __asan_storeN_noabort before every load and store
// through a pointer). While chain-4 is on, video memory is the plain segment
// and every hook returns at once. In the unchained and planar modes an
// access to the A000 window is carried out against the planes: a load gets
// the planes' answer (the latches loaded) written into the window just
// before the program reads it; a store, which the hook precedes, is taken
// from the window once it has landed: at the thread's next hook or adapter
// call.
#ifndef VGA_DOS_VIDEO_HOOKS_H
#define VGA_DOS_VIDEO_HOOKS_H

#include <cstdint>

namespace vga {

// Whether the segment is no longer the planes (set under the entry lock by
// the machine of the program's adapter).
void set_window_planar(bool planar);
// Where a store may go straight into the planes without the machine
// (VideoPlanes::plain_store_cells), and the map mask then; null: through it.
void set_window_plain_store(uint8_t *cells, uint8_t map_mask);
// Whether a load from the window whose byte is unchanged at the next hook
// was still a store: gcc checks a read-modify-write (`*p |= mask`) once, as
// a load, and while the latches, set/reset or the bit mask make what is
// written (read mode 0, not a plain store) such a store may leave the byte
// as the load gave it.
void set_window_unchanged_loads_store(bool store);

// The calling thread's store into the window that has landed since its last
// hook, carried out now. Called at every entry point.
void land_window_store();

}  // namespace vga

#endif
