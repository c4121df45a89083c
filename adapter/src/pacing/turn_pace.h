// The pace of a program that races the beam, from one access to the next.
//
// A program that changes the picture line by line (raster bars, a split
// screen) waits for each line's blank, sets a colour or two, and waits for
// the next: the same few accesses, each a fraction of a microsecond after
// the last, 400 times a refresh, within a line's 31.78 us. A host takes the
// processor from a busy thread now and then, for tens of microseconds
// (a virtual machine's processor held by its own host, an interrupt served)
// or milliseconds (another task's time slice), and where that lands inside
// the program's own work between its waits, or inside an access, no poll
// loop shows it late (poll_run.h): the program comes to its next wait a
// line or more behind the beam, and loses that line. Nothing in the
// kernel's figures tells of the first kind (the thread never waited on a
// run queue); only the pace does.
//
// So each kind of turn (a status read after a write, a write after a write,
// ...) keeps the quickest it has taken lately. In a program seen racing the
// beam, a turn many times as long as the quickest of its kind that came
// past a change of the status register was the host's: the access is held
// back to where the quickest turn would have brought it, and the program
// meets the change as on an idle host (held_back_time.h). Past it at all: a
// colour set a dot after a line's blank has ended misses the line, which
// the beam has begun. Its work between accesses is the same each
// line, so a turn that takes many times as long is not its own. The trade:
// a racing program that does now and then a long stretch of work of its own
// between two accesses has it taken for the host's, as a loop whose turns
// vary by its own doing has (poll_run.h), up to kLongestHeld; its longer
// work keeps its time unless the kernel's run-queue figure says the host
// took most of it.
#ifndef VGA_TURN_PACE_H
#define VGA_TURN_PACE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "device/timing.h"
#include "pacing/poll_run.h"

namespace vga {

enum class AccessKind : uint8_t { StatusRead, Read, Write, Other };

class TurnPace {
public:
    // An access of `kind` at `t`, the status register's first change after
    // the thread's previous access at `change`, in a program seen racing
    // the beam or not (`racing`): where the clock is to be held (`t` for
    // not at all). The turn is counted to its kind's quickest. For a turn
    // longer than kLongestHeld, `taken` is what the kernel counts the host
    // kept the thread off the processor meanwhile (dots; 0 for not known):
    // the turn was the host's where that is at least half of it.
    uint64_t judge(AccessKind kind, uint64_t t, uint64_t change, bool racing, uint64_t taken = 0);
    // The access took place at `t`, held back or not: the next turn is
    // measured from there.
    void at(AccessKind kind, uint64_t t) {
        last_kind_ = kind;
        last_ = t;
    }

    // The thread's previous access, when it is one to measure a turn from.
    bool has_last() const { return last_ != kNone; }
    uint64_t last() const { return last_; }

    // The thread slept, or another thread came between: the next access
    // begins no turn.
    void forget() { last_ = kNone; }

    // How many times the quickest turn of its kind a turn the host made
    // late takes, as a poll loop's (poll_run.h).
    static constexpr uint64_t kSlower = PollRun::kSlower;
    // A turn shorter than this is no host's taking: the machine's own
    // work in an access varies by that much.
    static constexpr uint64_t kLeastTaken = PollRun::kLatePoll;
    // The longest turn taken for the host's on its pace alone: a refresh.
    // A program's own work longer than that is its frame's, and keeps its
    // time; a longer turn is the host's only where the kernel says so (a
    // loaded host's other tasks take tens of milliseconds at a time).
    static constexpr uint64_t kLongestHeld = kDotsPerFrame;
    // Turns of a kind after which the quickest seen begins afresh: a
    // program's pace changes (a mode set, another effect), and a quickest
    // from long ago would take its new turns for late ones.
    static constexpr uint32_t kGeneration = 4096;

private:
    static constexpr uint64_t kNone = UINT64_MAX;
    static constexpr size_t kKinds = 4;

    // The quickest of this generation's turns and of the last one's.
    struct Quickest {
        uint64_t now = kNone, before = kNone;
        uint32_t turns = 0;
        uint64_t get() const { return std::min(now, before); }
        void took(uint64_t turn) {
            now = std::min(now, turn);
            if (++turns < kGeneration) return;
            before = now;
            now = kNone;
            turns = 0;
        }
    };

    Quickest quickest_[kKinds][kKinds];
    AccessKind last_kind_ = AccessKind::Other;
    uint64_t last_ = kNone;
};

}  // namespace vga

#endif
