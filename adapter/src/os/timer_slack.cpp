#include "os/timer_slack.h"

#include <sys/prctl.h>

namespace vga {

void tight_timer_slack() noexcept {
    // Timer slack belongs to a thread, not to the process.
    thread_local const bool set = prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0) == 0;
    (void)set;
}

}  // namespace vga
