// The wake margin is learned from the wakes that a wait asked for by the
// margin, and from no other sleep: the end of a pulse, a picture or refresh
// woken for on the way, a delay or a wait for a key have no deadline, and a
// host wakes those later (they are longer) than the short sleep before an
// edge.
#include <gtest/gtest.h>

#include "device/input_status.h"
#include "device/timing.h"
#include "pacing/wait_pacing.h"

namespace {

using namespace vga;

constexpr uint64_t kVeryLate = 1200;   // 48 us: a margin of its own would be most of kMaxMargin
constexpr uint64_t kOnTime = 500;      // 20 us: within what a wake may land in the pulse

struct Case {
    const char *name;
    bool pulse_end_late, on_the_way_late, delay_late, key_wait_late, margin_wake_late;
    uint64_t margin;
};

// One program's frames, as the machine drives the pacing: a wait for the
// pulse to end, a wait for the retrace (woken on the way at the picture's
// end), a delay and a wait for a key between them.
uint64_t margin_after_frames(const Case &c) {
    WaitPacing p(true);
    for (uint64_t f = 1; f <= 40; f++) {
        const uint64_t frame = f * kDotsPerFrame;
        // In the pulse: the third read in a row that finds it sleeps to its
        // end.
        p.after_read(kInputStatusPort, kRetraceBit, frame + kRetraceStart + 10);
        p.after_read(kInputStatusPort, kRetraceBit, frame + kRetraceStart + 15);
        const uint64_t end = p.after_read(kInputStatusPort, kRetraceBit, frame + kRetraceStart + 20);
        EXPECT_EQ(end, frame + kRetraceEnd);
        p.woke(end, end + (c.pulse_end_late ? kVeryLate : kOnTime));
        // A delay, and a wait for a key, sleep without a deadline.
        p.after_other();
        const uint64_t delay_end = frame + kDotsPerFrame + 10 * kDotsPerLine;
        p.woke(delay_end, delay_end + (c.delay_late ? kVeryLate : kOnTime));
        p.after_key_wait(false, 0);
        const uint64_t key_wait = p.after_key_wait(false, frame + 2 * kDotsPerFrame);
        EXPECT_EQ(key_wait, frame + 2 * kDotsPerFrame);
        p.woke(key_wait, key_wait + (c.key_wait_late ? kVeryLate : kOnTime));
        p.after_other();
        // In the next frame's picture: the first read that finds no
        // retrace after a line's blank has begun and ended sleeps to the
        // margin before it, woken on the way first.
        const uint64_t next = frame + kDotsPerFrame, line = next + 20 * kDotsPerLine;
        EXPECT_EQ(p.after_read(kInputStatusPort, 0, line), 0u);
        EXPECT_EQ(p.after_read(kInputStatusPort, 0, line + 25), 0u);
        EXPECT_EQ(p.after_read(kInputStatusPort, kBlankBit, line + kHBlankStart), 0u);
        EXPECT_EQ(p.after_read(kInputStatusPort, 0, line + kHBlankEnd), 0u);
        const uint64_t target = p.after_read(kInputStatusPort, 0, line + kHBlankEnd + 25);
        EXPECT_EQ(target, next + kRetraceStart - p.wake_margin());
        const uint64_t on_the_way = next + 398 * kDotsPerLine;
        p.woke(on_the_way, on_the_way + (c.on_the_way_late ? kVeryLate : kOnTime));
        p.woke(target, target + (c.margin_wake_late ? kVeryLate : kOnTime));
    }
    return p.wake_margin();
}

TEST(WaitPacingMargin, OnlyTheWakesAskedForByTheMarginTeachIt) {
    const uint64_t covering_very_late = kVeryLate - WakeMargin::kInPulse + WakeMargin::kGuard;
    const Case cases[] = {
        {"every wake on time", false, false, false, false, false, WakeMargin::kGuard},
        {"the pulse's end woken late", true, false, false, false, false, WakeMargin::kGuard},
        {"the picture's end woken late", false, true, false, false, false, WakeMargin::kGuard},
        {"a delay woken late", false, false, true, false, false, WakeMargin::kGuard},
        {"a wait for a key woken late", false, false, false, true, false, WakeMargin::kGuard},
        {"all of those late", true, true, true, true, false, WakeMargin::kGuard},
        {"the wake before the retrace late", false, false, false, false, true, covering_very_late},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(margin_after_frames(c), c.margin);
    }
}

}  // namespace
