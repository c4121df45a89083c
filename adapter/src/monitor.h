// The monitor end of the adapter: at each refresh it scans video memory and
// the DAC as they are at that moment, and hands a changed picture to the host
// display and the recorder.
#ifndef VGA_MONITOR_H
#define VGA_MONITOR_H

#include <array>
#include <cstdint>

#include "host/display.h"
#include "record/recorder.h"

namespace vga {

class Monitor {
public:
    Monitor(Display *display, Recorder *recorder) : display_(display), recorder_(recorder) {}

    void refresh(const Picture &now, uint64_t t);
    // The next refresh is shown whatever it holds (a mode was just entered).
    void forget() { have_last_ = false; }
    void detach() { display_ = nullptr; recorder_ = nullptr; key_recorder_ = nullptr; }
    // The recording started from the window (null: none). It is given the
    // next refresh whatever it holds, so it starts with the picture shown.
    void set_key_recorder(Recorder *recorder) {
        key_recorder_ = recorder;
        key_recorder_fresh_ = true;
    }

    uint64_t frames_presented() const { return presented_; }

private:
    bool same_as_last(const Picture &p) const;

    Display *display_;
    Recorder *recorder_;
    Recorder *key_recorder_ = nullptr;
    bool key_recorder_fresh_ = false;
    bool have_last_ = false;
    std::array<uint8_t, kPixels> pixels_{};
    uint8_t dac_[256][3] = {};
    uint8_t border_ = 0;
    uint64_t presented_ = 0;
};

}  // namespace vga

#endif
