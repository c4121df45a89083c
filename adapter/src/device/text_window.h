// The text modes' video memory where DOS programs write it: B000:0000,
// B800:0000 and BA00:0000 (the CGA modes' odd lines) as far pointers held
// in one 32-bit number (0xB0000000, 0xB8000000, 0xBA000000), beside the
// flat 0xB0000..0xBFFFF that the PC's memory is
// mapped at already (conventional_memory.h). All are the same pages of the
// PC's memory, so a character stored through any of them is where the
// text scan reads it.
//
// A text screen is shown only once the program draws on it, and a store
// into this memory is drawing. So after each text mode set the pages are
// watched: mapped read-only, the first store faults, the fault route
// (dos/low_memory_faults.h) notes the store and opens them again, and the
// store is carried out when the instruction runs again. One fault per mode
// set; no cost on any store after it.
#ifndef VGA_DEVICE_TEXT_WINDOW_H
#define VGA_DEVICE_TEXT_WINDOW_H

#include <cstdint>

namespace vga {

// Maps the far views (once) and starts the watch, for the text mode DOS
// leaves the PC in. Says on stderr where the host refuses a view.
void map_text_views();

// A text mode was set: nothing is drawn on it yet, and the watch starts
// again.
void watch_text_stores();

// The program stored into text memory since the watch began.
bool text_stored();

// A store the fault route carried out itself (where no view is mapped).
void note_text_store();

// From the SIGSEGV handler: true when `host` is in a watched view, which
// is then open (the store noted); false for any other fault.
bool take_text_store_fault(uintptr_t host);

}  // namespace vga

#endif
