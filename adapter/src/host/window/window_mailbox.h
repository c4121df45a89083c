// What passes between the program's thread and the window's, none of it a
// wait on either side: the program leaves its newest picture and what it
// wants (shown or hidden, the end) and wakes the window thread; the window
// thread leaves what the person did. Each flag has one writer.
#ifndef VGA_HOST_WINDOW_WINDOW_MAILBOX_H
#define VGA_HOST_WINDOW_WINDOW_MAILBOX_H

#include <atomic>
#include <cstdint>

#include "host/key_ring.h"
#include "host/latest_frame.h"
#include "os/wake_pipe.h"

namespace vga {

struct WindowMailbox {
    // From the program's thread.
    LatestFrame picture;
    std::atomic<bool> want_shown{false};
    std::atomic<bool> quit{false};     // shutdown has begun: draw nothing more
    WakePipe wake;

    // From the window's thread (`lost` from whichever thread Xlib told).
    KeyRing keys;                      // keystrokes, as the PC's keyboard BIOS codes them
    std::atomic<bool> key{false};      // a key press without a code: a close request
    std::atomic<bool> brk{false};      // Ctrl+C / Ctrl+Break, set by the key handling alone
    std::atomic<bool> toggle_recording{false};   // F10: the adapter starts or stops one
    std::atomic<bool> lost{false};     // the display server has gone
    std::atomic<uint64_t> frames_drawn{0};
};

}  // namespace vga

#endif
