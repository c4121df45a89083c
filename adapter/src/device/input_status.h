// Input status register 1 (port 0x3DA): bit 3 vertical retrace, bit 0 blank.
//
// A VGA program polls this port in a loop; on the real bus every poll costs a
// microsecond, so no poll can step over the 63.6 us pulse. A native program
// on a host scheduler can be paused for longer than that, so the register
// latches every retrace that began since the previous read: the first read
// after a missed pulse still sees bit 3 set, once. Bit 0 is latched the same
// way: a blank (a line's horizontal blank, or the vertical one) that began
// and ended between two reads is still seen, by the second, once; so a loop
// that waits for the blank's rising edge runs once for every line it polls
// through, however briefly the host lets it poll.
#ifndef VGA_DEVICE_INPUT_STATUS_H
#define VGA_DEVICE_INPUT_STATUS_H

#include <cstdint>

#include "device/beam_timing.h"
#include "device/ports.h"

namespace vga {

constexpr uint16_t kInputStatusPort = 0x3DA;
constexpr uint8_t kRetraceBit = 0x08;   // vertical retrace
constexpr uint8_t kBlankBit = 0x01;     // display blanked

class InputStatus {
public:
    // The bits follow `timing`, which the machine keeps as the registers
    // set it (the status register only reads it).
    explicit InputStatus(uint64_t now, const BeamTiming &timing = BeamTiming::mode13());

    uint8_t read(uint64_t now);

    // 0x3DA, read only: writes there go to the feature control register,
    // which this adapter does not have.
    PortTable ports();

    // Rising edges of bit 3 that reads have shown.
    uint64_t retraces_seen() const { return seen_; }
    // Of those, the ones first shown after their pulse had ended, by the
    // latch alone: the program was not polling while the retrace was on.
    uint64_t retraces_seen_late() const { return seen_late_; }

    // The first retrace start strictly after t.
    uint64_t next_retrace_start(uint64_t t) const { return timing_.next_retrace_start(t); }
    // The first time strictly after t at which a read as the beam is then
    // (the latches aside) gives another value than at t: a line's blank
    // beginning or ending, the vertical blank's, the pulse's.
    uint64_t next_change(uint64_t t) const { return timing_.next_change(t); }

private:
    const BeamTiming &timing_;
    int64_t latched_;   // the newest retrace a read has already reported
    bool last_bit3_ = false;
    uint64_t blanks_latched_;   // blanks a read has already reported
    uint64_t seen_ = 0;
    uint64_t seen_late_ = 0;
};

}  // namespace vga

#endif
