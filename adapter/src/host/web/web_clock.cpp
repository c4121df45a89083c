// A page's time: the browser's monotonic clock, and a sleep that gives the
// page's one thread back to the browser (ASYNCIFY unwinds the program's
// stack and winds it back when the time is up), so that it paints the
// canvas and takes keys while the program waits for the retrace.
#include "contracts/host_clock.h"
#include "host/web/browser_turns.h"

#include <emscripten.h>

namespace vga {

namespace {

// The page's timer (web_page.js), whose wake never counts as a timer set
// from a timer's callback: the browser stretches a chain of those to 4 ms
// each, which would make every wait for the retrace late.
EM_JS(void, page_sleep_until, (double deadline_ms), {
    Asyncify.handleSleep(function(wake) { Module.vgaPage.wakeAt(deadline_ms, wake); });
});

// When the thread was last given back.
int64_t g_last_turn_ns = 0;

// The browser paints about 60 times a second.
constexpr int64_t kBrowserFrameNs = 15 * 1000 * 1000;

// A wait shorter than this keeps the thread: the browser's timer could not
// end it on time (it counts whole milliseconds, and a turn of the browser
// costs a good part of one), so the program's polls take it, as a busy
// loop takes the last stretch of a wait natively. A program that waits for
// each line's blank is all such waits.
constexpr int64_t kShortestGivenBackNs = 2 * 1000 * 1000;

void sleep_until(double deadline_ms) {
    page_sleep_until(deadline_ms);
    g_last_turn_ns = host_now_ns();
}

}  // namespace

int64_t host_now_ns() noexcept { return (int64_t)(emscripten_get_now() * 1e6); }

void host_sleep_until_ns(int64_t deadline) noexcept {
    if (deadline - host_now_ns() < kShortestGivenBackNs) {
        give_the_browser_a_turn_if_due();
        return;
    }
    sleep_until((double)deadline / 1e6);
}

void host_nap_ns(int64_t ns) noexcept { sleep_until((double)(host_now_ns() + ns) / 1e6); }

void give_the_browser_a_turn_if_due() noexcept {
    const int64_t now = host_now_ns();
    if (now - g_last_turn_ns >= kBrowserFrameNs) sleep_until((double)now / 1e6);
}

// The browser's timers are what they are.
void host_precise_wakes() noexcept {}

// The browser's clock steps by 100 us to a page that is not isolated from
// other origins (one from file:// never is).
bool host_clock_times_lines() noexcept { return false; }

}  // namespace vga
