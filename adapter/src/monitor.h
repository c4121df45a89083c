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
    void detach() { display_ = nullptr; recorder_ = nullptr; }

    uint64_t frames_presented() const { return presented_; }

private:
    bool same_as_last(const Picture &p) const;

    Display *display_;
    Recorder *recorder_;
    bool have_last_ = false;
    std::array<uint8_t, kPixels> pixels_{};
    uint8_t dac_[256][3] = {};
    uint8_t border_ = 0;
    uint64_t presented_ = 0;
};

}  // namespace vga

#endif
