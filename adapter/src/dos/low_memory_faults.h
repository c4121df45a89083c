// The fault route to the emulated PC's low memory: the vector table and the
// BIOS data area that DOS programs read by address (the tick count at
// 0x46C, the keyboard buffer at 0x41A, the video mode at 0x449) lie in page
// 0, which no host process may map (vm.mmap_min_addr). An access there
// faults; the SIGSEGV handler carries it out against the emulated memory
// (access_decoder.h) and the program goes on. Caught:
//   - flat addresses 0x0000..0xFFFF, which are also the far pointers
//     0000:xxxx (and 0x46C + __djgpp_conventional_base);
//   - far pointers 0040:xxxx (host addresses 0x00400000..0x0040FFFF), the
//     data area as BIOS listings name it, where nothing is mapped there;
//   - far pointers B000:xxxx..BFFF:xxxx other than the text memory's own
//     views, and the first store into those views after a text mode set
//     (device/text_window.h).
// Every other fault, and an access there by an instruction the route cannot
// carry out (said in one line first), goes on to the handler there was
// before: a crash stays a crash and the host is put back.
//
// Under AddressSanitizer the route works as well: the instrumented load
// checks the shadow of a low address, which is mapped and clean, and then
// faults as plain code does; ASan's own SIGSEGV handler is the one chained
// to.
#ifndef VGA_DOS_LOW_MEMORY_FAULTS_H
#define VGA_DOS_LOW_MEMORY_FAULTS_H

namespace vga {

// Once; before main for every DOS program (vga_map_dos_addresses).
void install_low_memory_faults();

}  // namespace vga

#endif
