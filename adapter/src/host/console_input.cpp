#include "host/console_input.h"

#include <poll.h>
#include <unistd.h>

#include <cstring>

#include "contracts/pc_keys.h"

namespace vga {

namespace {

bool stdin_is_tty() {
    static const bool is_tty = isatty(STDIN_FILENO) == 1;
    return is_tty;
}

bool readable(int timeout_ms) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return ::poll(&p, 1, timeout_ms) == 1 && (p.revents & POLLIN);
}

// Bytes read from the terminal and not yet made into keys: one read can
// bring several keys, or a key's sequence and the start of the next.
uint8_t g_pending[64];
size_t g_pending_n = 0;

// Mouse reports taken out of it, oldest first, while they are wanted.
bool g_mouse_on = false;
SgrMouse g_reports[32];
size_t g_reports_n = 0;

// Every whole report in the bytes waiting moves to the reports; a report
// still arriving stays until its rest has come. Past 32 waiting, the
// oldest is dropped.
void take_out_reports() {
    size_t i = 0;
    while (i < g_pending_n) {
        SgrMouse m;
        const long used = g_pending[i] == 0x1B ? sgr_mouse_report(g_pending + i, g_pending_n - i, m) : 0;
        if (used <= 0) {
            i++;
            continue;
        }
        if (g_reports_n == sizeof g_reports / sizeof g_reports[0]) {
            std::memmove(g_reports, g_reports + 1, sizeof g_reports - sizeof g_reports[0]);
            g_reports_n--;
        }
        g_reports[g_reports_n++] = m;
        std::memmove(g_pending + i, g_pending + i + used, g_pending_n - i - (size_t)used);
        g_pending_n -= (size_t)used;
    }
}

void read_more() {
    const ssize_t n = ::read(STDIN_FILENO, g_pending + g_pending_n, sizeof g_pending - g_pending_n);
    if (n > 0) g_pending_n += (size_t)n;
    if (g_mouse_on) take_out_reports();
}

// A report's first bytes: its rest is on its way.
bool report_begun() {
    SgrMouse m;
    return g_mouse_on && g_pending_n > 0 && g_pending[0] == 0x1B &&
           sgr_mouse_report(g_pending, g_pending_n, m) == kSgrPartial;
}

}  // namespace

bool console_input_waiting() {
    if (!stdin_is_tty()) return false;
    if (g_mouse_on) {
        while (g_pending_n < sizeof g_pending && readable(0)) read_more();
        return g_pending_n > 0 && !report_begun();
    }
    return g_pending_n > 0 || readable(0);
}

void console_mouse_reports(bool on) {
    g_mouse_on = on;
    if (on) take_out_reports();
}

bool console_take_mouse(SgrMouse &report) {
    if (!stdin_is_tty() || !g_mouse_on) return false;
    while (g_pending_n < sizeof g_pending && readable(0)) read_more();
    if (g_reports_n == 0) return false;
    report = g_reports[0];
    std::memmove(g_reports, g_reports + 1, (g_reports_n - 1) * sizeof g_reports[0]);
    g_reports_n--;
    return true;
}

bool console_take_key(uint16_t &code) {
    if (!stdin_is_tty()) return false;
    if (g_pending_n == 0) {
        if (!readable(0)) return false;
        read_more();
        if (g_pending_n == 0) return false;
    }
    // A lone ESC may be the start of a key's sequence whose rest is still
    // on its way: give it a moment to arrive.
    if (g_pending_n == 1 && g_pending[0] == 0x1B && readable(20)) read_more();
    while (report_begun() && readable(20)) read_more();
    if (g_pending_n == 0 || report_begun()) return false;
    const size_t used = pc_key_from_terminal(g_pending, g_pending_n, code);
    std::memmove(g_pending, g_pending + used, g_pending_n - used);
    g_pending_n -= used;
    return true;
}

}  // namespace vga
