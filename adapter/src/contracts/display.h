// A way of showing the adapter to a person: a window, a terminal, or none.
//
// Each display is a room of its own (a file, or a folder: window/,
// terminal/) with one entry point, listed in the table of display_table.cpp. The adapter calls a display only from the program's own
// thread, at refreshes and key polls; a display must never make the program
// wait on the host (a slow terminal, a compositor's vsync): it drops or
// defers what it cannot show now.
#ifndef VGA_HOST_DISPLAY_H
#define VGA_HOST_DISPLAY_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/picture.h"
#include "contracts/pointer.h"
#include "contracts/settings.h"
#include "figures/live_figures.h"

namespace vga {

// A key going up, or a shift or lock key going down (which types nothing,
// and so has no place among the presses), from a display that sees both
// edges of a key (the window). Its place among the poll's presses keeps
// a key let go and pressed again in one poll in order.
struct KeyChange {
    // The key as the presses name it (scan code << 8 | character); a shift
    // or lock key by its make code alone (pc_extended_key).
    uint16_t code = 0;
    bool up = false;      // let go; else a shift or lock key pressed
    bool grey = false;    // a shift key of the grey block (right Ctrl, AltGr)
    uint32_t after = 0;   // how many of the poll's `keys` came before it
};

// What the host did since the last poll.
struct HostEvents {
    bool key = false;        // a key press (a close request counts as one)
    // The presses this display can name, oldest first, each as the PC's
    // keyboard BIOS gives it (scan code << 8 | character); a key press
    // without one reads as Escape. kKeyPause (pc_keys.h) is the Pause key,
    // which the machine acts on and never hands to the program.
    std::vector<uint16_t> keys;
    // The releases this display tells, and its shift keys, in order among
    // `keys`. A display that tells releases says so: its keys are held
    // down until it tells, where the others' are let go by the clock.
    std::vector<KeyChange> key_changes;
    bool tells_releases = false;
    bool brk = false;        // Ctrl+C / Ctrl+Break: end without shut-down
    bool toggle_recording = false;   // F10: start or stop a recording
    // The pointer over the picture, each change of place or buttons since
    // the last poll, oldest first: the mouse's input.
    std::vector<PointerReport> pointer;
};

class Display {
public:
    virtual ~Display() = default;

    // Mode 0x13 entered, and left for text: from then on the host console
    // must show what the program prints.
    virtual void enter_graphics() {}
    virtual void leave_graphics() {}

    // A refresh whose picture differs from the last one shown, with the
    // rows that changed since then (picture.changes; all of them when null).
    virtual void show(const Picture &picture) = 0;

    // Gathers host events; called at every refresh and key poll.
    virtual HostEvents poll() { return {}; }

    // True while a key press waits in the host's own input (a terminal's
    // stdin, say) without having been read.
    virtual bool key_waiting() { return false; }

    // Reads the key that key_waiting() saw out of the host's input, as the
    // keyboard BIOS code of the key. False when there is none.
    virtual bool take_waiting_key(uint16_t &) { return false; }

    // Puts the host back as it was, from a signal handler: only
    // async-signal-safe calls.
    virtual void emergency_restore() noexcept {}

    // The program is halted by the Pause key, or goes on again.
    virtual void paused(bool) {}

    // The mouse driver's cursor is drawn in the picture (true) or not: a
    // display with a pointer of its own over the picture hides that one
    // meanwhile, so that one cursor shows.
    virtual void mouse_cursor_shown(bool) {}

    // The program has reset the mouse driver: a display whose mouse input
    // costs the program something when unused (a terminal's reports, which
    // must be read out of its input) starts it now.
    virtual void mouse_used() {}

    // The run's figures of the last second, a few times a second, for a
    // display that shows them (the window's overlay).
    virtual void figures(const LiveSnapshot &) {}

    // True for a display that never shows the picture (none).
    virtual bool shows_nothing() const { return false; }
};

// One display in the table: its name (the value of VGA_DISPLAY) and its one
// entry point, which either opens it with the run's settings (read once, at
// start-up: a display reads no environment of its own) or returns null with
// a one-line reason why it cannot be had here.
struct DisplayEntry {
    const char *name;
    std::unique_ptr<Display> (*open)(const Settings &settings, std::string &why_not);
};

// Every display the adapter knows, best first (the automatic choice takes
// the first that opens). One this build left out is still listed: opening
// it says so.
const std::vector<DisplayEntry> &display_table();
// The entry of that name, or null.
const DisplayEntry *find_display(const std::string &name);
// The names, for a message: "window, terminal, none".
std::string display_names();

}  // namespace vga

#endif
