// A way of showing the adapter to a person: a window, a terminal, or none.
//
// Each display is a file of its own with an entry in the table of
// display_table.cpp. The adapter calls a display only from the program's own
// thread, at refreshes and key polls; a display must never make the program
// wait on the host (a slow terminal, a compositor's vsync): it drops or
// defers what it cannot show now.
#ifndef VGA_HOST_DISPLAY_H
#define VGA_HOST_DISPLAY_H

#include <memory>
#include <string>
#include <vector>

#include "host/picture.h"

namespace vga {

// What the host did since the last poll.
struct HostEvents {
    bool key = false;        // a key press (a close request counts as one)
    bool brk = false;        // Ctrl+C / Ctrl+Break: end without shut-down
};

class Display {
public:
    virtual ~Display() = default;

    // Mode 0x13 entered, and left for text: from then on the host console
    // must show what the program prints.
    virtual void enter_graphics() {}
    virtual void leave_graphics() {}

    // A refresh whose picture differs from the last one shown.
    virtual void show(const Picture &picture) = 0;

    // Gathers host events; called at every refresh and key poll.
    virtual HostEvents poll() { return {}; }

    // True while a key press waits in the host's own input (a terminal's
    // stdin, say) without having been read.
    virtual bool key_waiting() { return false; }

    // Puts the host back as it was, from a signal handler: only
    // async-signal-safe calls.
    virtual void emergency_restore() noexcept {}
};

struct DisplayDriver {
    const char *name;
    // Can this display be had here? Used when VGA_DISPLAY is unset.
    bool (*available)();
    // Opens it, or returns null with a one-line reason in `error`.
    std::unique_ptr<Display> (*open)(std::string &error);
};

// The displays in this build, best first.
const std::vector<DisplayDriver> &display_drivers();
const DisplayDriver *find_display_driver(const std::string &name);
// A name this adapter knows, whether or not this build has it.
bool is_known_display_name(const std::string &name);

std::unique_ptr<Display> open_none_display(std::string &error);
std::unique_ptr<Display> open_terminal_display(std::string &error);
bool terminal_available();
#ifdef VGA_HAVE_WINDOW
std::unique_ptr<Display> open_window_display(std::string &error);
bool window_available();   // a display server answers
#endif

}  // namespace vga

#endif
