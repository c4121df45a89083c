// The adapter's settings, read from the environment when it starts.
//
//   VGA_DISPLAY    a display's name: window | terminal | none, looked up in
//                  the table of displays when it is opened (host/display.h);
//                  unset: the window when a display server answers, else the
//                  terminal when standard input and output are terminals,
//                  else none
//   VGA_CLOCK      real (default) | virtual
//   VGA_RECORD     FILE.gif: every refresh whose picture changed is a frame
//   VGA_KEY_AFTER  N: a key press arrives after N refreshes
//   VGA_STATS      1: one line of figures on stderr at exit
//   VGA_SCALE      sharp (default) | integer: how the window enlarges the
//                  picture (the window reads it itself once it is checked)
#ifndef VGA_SETTINGS_H
#define VGA_SETTINGS_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vga {

enum class ClockKind { Real, Virtual };

struct Settings {
    std::string display;               // empty: choose automatically
    ClockKind clock = ClockKind::Real;
    std::string record;                // empty: no recording
    std::optional<uint64_t> key_after;
    bool stats = false;
    bool integer_scale = false;        // VGA_SCALE=integer
};

using Getenv = std::function<const char *(const char *)>;

// Fills `out`, or returns false with a one-line message in `error`.
bool parse_settings(const Getenv &getenv, Settings &out, std::string &error);

}  // namespace vga

#endif
