// The host lets a sleep end up to the thread's timer slack late (50 us by
// default) so that it can batch wake-ups. A wait for the retrace wants its
// wake-up on time, so each thread that sleeps in one asks for a tight slack.
#ifndef VGA_OS_TIMER_SLACK_H
#define VGA_OS_TIMER_SLACK_H

namespace vga {

// Sleeps of the calling thread end within about a microsecond of when they
// were asked to, as far as the host's timer goes. Cheap after the first
// call on a thread.
void tight_timer_slack() noexcept;

}  // namespace vga

#endif
