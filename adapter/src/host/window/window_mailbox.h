// What passes between the program's thread and the window's, none of it a
// wait on either side: the program leaves its newest picture and what it
// wants (shown or hidden, the end) and wakes the window thread; the window
// thread leaves what the person did. Each flag has one writer.
#ifndef VGA_HOST_WINDOW_WINDOW_MAILBOX_H
#define VGA_HOST_WINDOW_WINDOW_MAILBOX_H

#include <atomic>
#include <cstdint>
#include <mutex>

#include "host/key_ring.h"
#include "contracts/latest_frame.h"
#include "contracts/pointer.h"
#include "figures/live_figures.h"
#include "os/wake_pipe.h"

namespace vga {

// The newest figures for the overlay: the program's thread leaves them,
// the window's takes them when they are new.
class FiguresSlot {
public:
    void put(const LiveSnapshot &f) {
        std::lock_guard<std::mutex> lock(mutex_);
        figures_ = f;
        fresh_ = true;
    }
    bool take(LiveSnapshot &out) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!fresh_) return false;
        out = figures_;
        fresh_ = false;
        return true;
    }

private:
    std::mutex mutex_;
    LiveSnapshot figures_{};
    bool fresh_ = false;
};

// A key as the window saw it go down or up, in the order they came.
struct WindowKeyEvent {
    uint16_t code = 0;   // as the keyboard BIOS codes it; a shift key's make code
    bool up = false;
    bool shift = false;  // a shift or lock key, which types nothing
    bool grey = false;   // right Ctrl, AltGr
};

struct WindowMailbox {
    // From the program's thread.
    LatestFrame picture;
    std::atomic<bool> want_shown{false};
    std::atomic<bool> quit{false};     // shutdown has begun: draw nothing more
    FiguresSlot figures;               // only while the overlay is on
    std::atomic<bool> paused{false};   // the program is halted by Pause
    std::atomic<bool> pointer_hidden{false};   // the mouse driver's cursor is in the picture
    WakePipe wake;

    // From the window's thread (`lost` from whichever thread Xlib told).
    EventRing<WindowKeyEvent, 64> keys;   // keys down and up
    EventRing<PointerReport, 64> pointer;   // the mouse over the picture, each change
    std::atomic<bool> key{false};      // a key press without a code: a close request
    std::atomic<bool> brk{false};      // Ctrl+C / Ctrl+Break, set by the key handling alone
    std::atomic<bool> toggle_recording{false};   // F10: the adapter starts or stops one
    std::atomic<bool> lost{false};     // the display server has gone
    std::atomic<uint64_t> frames_drawn{0};
    std::atomic<bool> overlay_on{false};   // F1: the figures are wanted
};

}  // namespace vga

#endif
