// Takes the refreshes whose picture changed and keeps them in a file.
#ifndef VGA_RECORD_RECORDER_H
#define VGA_RECORD_RECORDER_H

#include <cstdint>
#include <memory>
#include <string>

#include "host/picture.h"

namespace vga {

class Recorder {
public:
    virtual ~Recorder() = default;
    // A changed picture, first shown at emulated time `t` (in dots).
    virtual void frame(const Picture &picture, uint64_t t) = 0;
    // The last picture stopped being shown at `t` (mode left, or the end).
    virtual void pause(uint64_t t) = 0;
    // Completes the file. Nothing is recorded after it.
    virtual void finish(uint64_t t) = 0;
};

// An animated GIF. A file that cannot be written is reported once on stderr;
// the run goes on without a recording, and no partial file is left behind.
std::unique_ptr<Recorder> make_gif_recorder(const std::string &path);

}  // namespace vga

#endif
