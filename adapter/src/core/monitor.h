// The monitor end of the adapter, and the one place that finds what changed
// on the screen. It is handed each refresh as the beam scanned it
// (scan_out.h: the beam's copy, or video memory itself); a picture that
// differs from the last one handed over goes to the host display and the
// recorders, with the rows (and the columns in each) that changed since the
// last picture each of them was given. What they are given is the
// monitor's own copy of the last picture, never video memory.
#ifndef VGA_MONITOR_H
#define VGA_MONITOR_H

#include <cstdint>

#include "contracts/display.h"
#include "contracts/picture.h"
#include "contracts/recorder.h"

namespace vga {

class Monitor {
public:
    Monitor(Display *display, Recorder *recorder) : display_(display), recorder_(recorder) {}

    void refresh(const Picture &now, uint64_t t);
    // The next refresh is handed over whatever it holds (a mode was just
    // entered); its changes are still those since the last one handed over.
    void forget() { hand_over_next_ = true; }
    void detach() { display_ = nullptr; recorder_ = nullptr; key_recorder_ = nullptr; }
    // The recording started from the window (null: none). It is given the
    // next refresh whatever it holds, so it starts with the picture shown,
    // all of it changed for it.
    void set_key_recorder(Recorder *recorder) {
        key_recorder_ = recorder;
        key_recorder_fresh_ = true;
    }

    uint64_t frames_presented() const { return presented_; }

private:
    Display *display_;
    Recorder *recorder_;
    Recorder *key_recorder_ = nullptr;
    bool key_recorder_fresh_ = false;
    bool have_last_ = false;
    bool hand_over_next_ = false;
    FrameCopy last_;    // the picture last handed over
    uint64_t presented_ = 0;
};

// What differs between `before` and `now`, row by row: a row whose palette
// changed counts as changed whole; otherwise the columns from its first
// changed pixel to its last.
PictureChanges find_changes(const Picture &before, const Picture &now);

// True when some row's border differs.
bool border_changed(const Picture &before, const Picture &now);

}  // namespace vga

#endif
