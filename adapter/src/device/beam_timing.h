// The beam's timing as the CRT controller, the sequencer and the misc output
// set it: how long a line lasts, how many lines a refresh has, where its
// displayed lines end and where its vertical sync pulse lies. Mode 0x13's
// timing (timing.h) is where a machine starts; 320x240 (527 lines) refreshes
// at 59.71 Hz, 640x480 (525 lines) at 59.94 Hz.
//
// Emulated time stays a count of dots of the 25.175 MHz clock. A timing on
// the 28.322 MHz clock has its line's length given in those dots, rounded to
// the nearest (a 900-dot text line lasts 799.996 of them: 800).
//
// A change of the timing registers takes effect at the next refresh: the
// CRTC's vertical counter compares against the new totals from there on. So
// the timing is a run of spans, each a whole number of refreshes of one
// shape; the two newest are kept (the one in force and the one a change has
// set for the next refresh), which is all that times at or after the
// machine's latest access need.
#ifndef VGA_DEVICE_BEAM_TIMING_H
#define VGA_DEVICE_BEAM_TIMING_H

#include <cstdint>

#include "device/timing.h"

namespace vga {

class VgaRegisters;

// One refresh's shape. Lines are counted from the first displayed one.
struct FrameShape {
    uint64_t line_dots = kDotsPerLine;
    uint64_t lines = kLinesPerFrame;
    uint64_t display_lines = kActiveLines;
    uint64_t retrace_start = kRetraceStart / kDotsPerLine;   // the line the pulse begins at
    uint64_t retrace_end = kRetraceEnd / kDotsPerLine;       // the first line after it

    uint64_t frame_dots() const { return line_dots * lines; }
    // A line's blank, as mode 0x13's is placed in its 800 dots, in the same
    // proportion of any line.
    uint64_t hblank_start() const { return line_dots * kHBlankStart / kDotsPerLine; }
    uint64_t hblank_end() const { return line_dots * kHBlankEnd / kDotsPerLine; }
    double refresh_hz() const { return (double)kDotClockHz / (double)frame_dots(); }
    bool operator==(const FrameShape &o) const {
        return line_dots == o.line_dots && lines == o.lines && display_lines == o.display_lines &&
               retrace_start == o.retrace_start && retrace_end == o.retrace_end;
    }
    bool operator!=(const FrameShape &o) const { return !(*this == o); }
};

// The shape the registers give now: the horizontal total (CR00 + 5
// characters of 8 or 9 dots, twice as long with SR01's half dot clock), the
// clock (misc output bits 2-3), the vertical total (CR06 and CR07's bits 0
// and 5, plus 2), the display end (CR12, CR07 bits 1 and 6, plus 1) and the
// sync pulse (CR10 with CR07 bits 2 and 7, to the line whose low four bits
// are CR11's). Totals no monitor would take are kept within the frame, so
// every refresh has its displayed lines and one pulse.
FrameShape frame_shape(const VgaRegisters &vga);

class BeamTiming {
public:
    // Mode 0x13's timing from time 0.
    BeamTiming();

    // The refresh `t` falls in, and the time refresh n begins.
    uint64_t frame(uint64_t t) const;
    uint64_t frame_start(uint64_t n) const;
    // The shape of the refresh `t` falls in, and how far into it `t` is.
    const FrameShape &shape(uint64_t t) const { return span(t).shape; }
    uint64_t in_frame(uint64_t t) const;

    // The first retrace start strictly after t.
    uint64_t next_retrace_start(uint64_t t) const;
    // The last retrace that began at or before t, counted from 0; -1 before
    // the first.
    int64_t last_retrace(uint64_t t) const;
    // Blanks begun at or before t, in order: each displayed line's one (the
    // last runs on into the vertical blank).
    uint64_t blanks_started(uint64_t t) const;
    // Bits 3 (the pulse) and 0 (blank) of the status register as the beam
    // shows them at t.
    uint8_t beam_state(uint64_t t) const;
    // The first time strictly after t at which beam_state differs from t's.
    uint64_t next_change(uint64_t t) const;

    // From the first refresh that begins after `t` on, refreshes have
    // `shape`. A shape like the one set already changes nothing.
    void follow(const FrameShape &shape, uint64_t t);

    // The timing a machine starts with, for those that keep no machine.
    static const BeamTiming &mode13();

private:
    struct Span {
        uint64_t begin = 0;         // when its first refresh begins
        uint64_t first_frame = 0;   // that refresh's number
        uint64_t first_blank = 0;   // blanks begun before it
        FrameShape shape;
    };
    const Span &span(uint64_t t) const { return changing_ && t >= next_.begin ? next_ : now_; }
    const Span &span_of_frame(uint64_t n) const { return changing_ && n >= next_.first_frame ? next_ : now_; }

    Span now_, next_;
    bool changing_ = false;
};

}  // namespace vga

#endif
