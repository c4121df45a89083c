// The hand-over of pictures from the program's thread to a display's own
// thread: one slot that always holds the newest picture. Handing over
// copies the picture and never waits for that thread; a picture it
// had no time for is replaced by the next one (dropped), so a slow host
// shows fewer frames but never holds the program back. The changes of a
// dropped picture are kept with the one that replaced it, so what the
// display's thread takes says what changed since the picture it took
// before.
#ifndef VGA_HOST_LATEST_FRAME_H
#define VGA_HOST_LATEST_FRAME_H

#include <cstdint>
#include <memory>
#include <mutex>

#include "contracts/picture.h"

namespace vga {

class LatestFrame {
public:
    // Program thread. True when the slot was empty, so the display's thread
    // may be asleep and wants waking; false when it already had a picture
    // waiting (that one is dropped).
    bool put(const Picture &picture);

    // The display's thread. Swaps the newest picture into `frame` and
    // returns true, or returns false when none came since the last take.
    bool take(std::unique_ptr<FrameCopy> &frame);

    uint64_t dropped() const;

private:
    mutable std::mutex mutex_;
    std::unique_ptr<FrameCopy> pending_ = std::make_unique<FrameCopy>();
    bool full_ = false;
    uint64_t dropped_ = 0;
};

}  // namespace vga

#endif
