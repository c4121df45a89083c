// How a program's busy-waits share the host's processor. A DOS program
// waits by polling the status port until the retrace comes. On the real
// clock such a loop would spin a host core; this says when a poll goes on a
// wait whose end is far enough off to sleep through instead. The machine
// does the sleeping (it wakes at each refresh on the way, so the picture is
// shown on time) and tells how late each sleep ended.
//
// A read sleeps only through time in which every poll would have read what
// it read: the machine holds a wake that comes later than the sleep's end
// at that end (machine.h), so a read never gives a state later than the
// one the program would have polled into next.
//
//   - A poll of 0x3DA that follows one which found no retrace, and finds
//     none either, sleeps until shortly before the next retrace, when that
//     is far enough off for a sleep to be worth its cost. How shortly is the
//     host's own wake-up lateness as the run has measured it
//     (wake_margin.h); the last stretch is polled, so the edge is met on
//     time. But such a run may be a wait for bit 0 instead: it never
//     sleeps over the edge of bit 0 it has just read (the program may be
//     waiting for it); in the picture, where bit 0 rises and falls every
//     line, it polls until it has polled on past a rise and a fall (a wait
//     for a line's blank, or for its end, has returned by then), and in a
//     program that races the beam (seen, within the last two refreshes, to
//     act at an edge of bit 0, as raster effects time their work by the
//     blanks) it polls all through the picture, as such a program may count
//     lines by polling alone. In the vertical blank, until it has let bit 0
//     fall, it may be waiting for the picture to begin: it sleeps towards
//     the nearer of the retrace and the next refresh, woken early for the
//     refresh (by the margin) only if the last such run ended within the
//     first lines of the picture. A loop that counts lines by polling alone,
//     with no other access between them, in a program that has not yet
//     acted on a blank, is taken for a wait for the retrace.
//   - A third read in a row that finds the retrace (a wait for it to end,
//     the first half of every wait for the next one) sleeps until the pulse
//     ends. The read that ended a wait and the program's own look after it
//     never sleep: work in the pulse (palette loads between polls of bit 3)
//     begins there and gets the whole pulse. Nothing is due at the pulse's
//     end, so a late wake costs nothing.
//   - A key poll never sleeps: `kbhit` (and the keyboard BIOS's look at
//     the buffer) never waits, and a loop that works between polls must run
//     at the speed of the host. A loop that does nothing but poll the
//     keyboard costs a core, as it did on the PC.
//   - A wait for a key (getch, the keyboard BIOS's read) does wait: after
//     its first look finds none it sleeps until the next refresh, which is
//     when keys arrive.
//
// On a clock whose sleeps end exactly where they are asked to (emulated
// time counted by accesses, core/counted_clock.h) no wake is late: the
// third poll in a row that reads what the two before it read sleeps to the
// register's next change, the line's blank in the picture as well as the
// retrace, and the poll after the sleep reads the change as it comes. (The
// first two may be the end of one loop and the start of the next: a wait
// for a blank's end, then one for the next blank.)
//
// On the virtual clock there is no host time to give back: nothing sleeps.
#ifndef VGA_WAIT_PACING_H
#define VGA_WAIT_PACING_H

#include <cstdint>

#include "device/beam_timing.h"
#include "device/timing.h"
#include "pacing/wake_margin.h"

namespace vga {

class WaitPacing {
public:
    // Sleeps end at the times `timing` gives (the machine's, as the
    // registers set it).
    explicit WaitPacing(bool host_clock, const BeamTiming &timing = BeamTiming::mode13(), bool exact_sleeps = false)
        : host_clock_(host_clock), exact_sleeps_(exact_sleeps), timing_(timing) {}

    // A read of `port` gave `value` at `t`. Returns the time to sleep until
    // before reading it again, or 0 to go on at once.
    uint64_t after_read(uint16_t port, uint8_t value, uint64_t t);
    // After a sleep after_read asked for: until when every poll reads what
    // the read did (the edge a sleep by the margin wakes before). A wake
    // later than that is held there, not at the sleep's end: the program's
    // next read is the one that meets the edge, as it happens.
    uint64_t same_until() const { return same_until_; }

    // A wait for a key looked and found `key`. Returns the time to sleep
    // until (the refresh at `next_refresh`), or 0 to look again at once.
    uint64_t after_key_wait(bool key, uint64_t next_refresh);

    // Any other access (a write, a BIOS call, a key poll) ends a run of polls.
    void after_other() {
        margin_wake_ = 0;
        run_ended(false);
        last_ = Last::Other;
    }

    // A sleep asked to end at `asked` ended at `woke`. Only the wake that a
    // wait asked for by the margin, shortly before an edge it may be waiting
    // for, tells what the margin must cover: the other sleeps (to the end of
    // the pulse, to the refreshes and pictures on the way, of a delay or a
    // wait for a key) have no deadline, and are longer, and a host wakes a
    // long sleep later than a short one (its processor had time to go idle):
    // counted in, they would make every wait busy-poll for lateness that the
    // wake at the margin does not have.
    void woke(uint64_t asked, uint64_t woke) {
        if (asked == margin_wake_) lateness_.record(asked, woke);
    }

    // The program was seen, within the last two refreshes, to act at an
    // edge of bit 0, as raster effects time their work by the blanks.
    bool races_the_beam(uint64_t t) const { return acted_on_blank_ && t - last_act_on_blank_ < 2 * kDotsPerFrame; }

    // How long before the retrace a wait asks to be woken now.
    uint64_t wake_margin() const { return lateness_.margin(); }

    // A sleep shorter than this beyond the margin is not worth its cost
    // (two switches of the host's processor, and a wake-up that may come
    // late).
    static constexpr uint64_t kShortestSleep = kDotClockHz / 5000;   // 0.2 ms
    // The end of the pulse has no deadline: a sleep there is worth it when
    // it is longer than the switches cost.
    static constexpr uint64_t kShortestSleepInPulse = kDotClockHz / 50000;   // 20 us
    // Reads in a row that find the retrace before one sleeps to its end.
    static constexpr unsigned kSetReadsOfAWait = 3;

private:
    // The last access: a read of 0x3DA with bit 3 clear or set, a look of a
    // wait for a key, or another.
    enum class Last { Other, StatusClear, StatusSet, KeyWait };

    void follow_blank(uint8_t value, uint64_t t, bool polling);
    uint64_t clear_poll_sleep(uint8_t value, uint64_t t);
    // A run of clear status polls ends: by a read that found the retrace,
    // or by an access of another kind.
    void run_ended(bool by_retrace);

    // A run of polls ending this many lines into the picture acted on its
    // start.
    static constexpr uint64_t kPictureStartLines = 4;

    const bool host_clock_;
    const bool exact_sleeps_;
    const BeamTiming &timing_;
    Last last_ = Last::Other;
    unsigned set_reads_ = 0;        // reads in a row that found the retrace
    WakeMargin lateness_;
    // Within a run of clear status polls: the edges of bit 0 it has read,
    // and those it has polled on after (passed); whether it read the
    // vertical blank.
    struct Run {
        bool at_edge = false;                            // the last read was one
        unsigned alike = 1;                              // reads in a row that gave bit 0 as the last did
        bool rise_seen = false, rise_passed = false;
        bool fall_seen = false, fall_passed = false;
        bool start_seen = false, start_passed = false;   // the fall that begins the picture
        bool saw_vblank = false;
    };
    Run run_;
    // The time the last sleep asked for by the margin was to end, 0 when the
    // last sleep asked for was not one.
    uint64_t margin_wake_ = 0;
    uint64_t same_until_ = 0;       // the last sleep's edge
    bool blank_ = false;            // bit 0 as the last status read gave it
    bool in_vblank_ = false;        // and whether it was in the vertical blank
    uint64_t last_status_ = 0;      // when that read was
    bool acts_at_picture_start_ = false;
    bool acted_on_blank_ = false;   // and when last
    uint64_t last_act_on_blank_ = 0;
};

}  // namespace vga

#endif
