// The virtual clock's measure of a program's work that the adapter does not
// see: the video memory it changed between two key polls with no other
// access between them.
//
// On the virtual clock time moves by a bus cycle at each access. A frame
// loop whose only access is the key poll (draw, copy to video memory,
// kbhit, again) would then get about 1 us a frame: a second of its
// animation takes minutes of polls, and every refresh shows rows of
// thousands of frames. On the PC its pace was set by its own work, most of
// it the stores into video memory, each a cycle of the ISA bus. So the
// rule: between two key polls that found no key, with no other access of
// the adapter between them, each byte of video memory that changed costs
// one bus cycle (kVirtualStep), as its store did. A full screen redrawn
// takes 64 ms; a pixel plotted between polls costs one cycle more. The same
// program runs the same way every time, and a refresh shows the frame the
// program had made when the beam passed, torn where it was mid-frame.
#ifndef VGA_CORE_UNSEEN_WORK_H
#define VGA_CORE_UNSEEN_WORK_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vga {

class UnseenWork {
public:
    // The bytes of `memory` (`size` of them) that differ from what they
    // held at the last look, and that state kept for the next. The first
    // look only keeps it: 0.
    uint64_t changed_since_last(const uint8_t *memory, size_t size);
    // The next look starts afresh (the program did something else between).
    void forget() { kept_.clear(); }

private:
    std::vector<uint8_t> kept_;
};

}  // namespace vga

#endif
