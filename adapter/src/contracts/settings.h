// The adapter's settings, read from the environment when it starts.
//
//   VGA_DISPLAY    a display's name: window | terminal | none, looked up in
//                  the table of displays when it is opened (host/display.h);
//                  unset: the window when a display server answers, else the
//                  terminal when standard input and output are terminals,
//                  else none
//   VGA_CLOCK      real (default) | virtual
//   VGA_RECORD     FILE.gif, .mp4, .webm, .mkv or .png: the run recorded, in
//                  the format its extension names
//   VGA_RECORD_RATE  viewer (default) | exact: GIF frames of at least 2
//                  hundredths, or one per changed refresh
//   VGA_RECORD_FORMAT  gif (default) | mp4 | webm | mkv | png: the format of
//                  the recordings F10 makes, and of a VGA_RECORD whose name
//                  has no extension (/dev/stdout)
//   VGA_KEY_AFTER  N: a key press arrives after N refreshes
//   VGA_MOUSE      steps of the mouse, "REFRESH:X,Y[:BUTTONS]" apart by
//                  spaces or ';': at that refresh the pointer is over pixel
//                  X,Y of the picture, buttons L, R, M held (none: released)
//   VGA_STATS      1: one line of figures on stderr at exit; live: that,
//                  and the figures of the last second once a second
//   VGA_SCALE      sharp (default) | integer: how the window enlarges the
//                  picture
//   VGA_TERMINAL_COLOURS  24bit | 256 | 16: the terminal display's colours;
//                  unset: what the terminal says of itself
//   VGA_TERMINAL_GRAPHICS  kitty | sixel | blocks: how the terminal display
//                  draws (the kitty graphics protocol, sixel images, or two
//                  pixels a character cell); unset: what the terminal
//                  answers when asked, half blocks inside tmux or screen
//   VGA_CONSOLE    screen | host: where a DOS program's console output
//                  (DOS's, and the C library's standard output) goes while
//                  its screen is shown: drawn on it, as DOS did, or to the
//                  host's standard output; unset: the screen while standard
//                  output is a terminal, the host's when it is redirected
//
// With them, once, the host's own variables the displays and recordings
// go by (HostEnvironment): the environment is read nowhere else, and never
// after start-up or on another thread. Each display's and recorder's
// opener is handed what it needs of these.
#ifndef VGA_CONTRACTS_SETTINGS_H
#define VGA_CONTRACTS_SETTINGS_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vga {

enum class ClockKind { Real, Virtual };
enum class ConsoleOutput { Auto, Screen, Host };

// One step of VGA_MOUSE: from refresh `refresh` on, the pointer at pixel
// (x, y) of the picture shown, `buttons` held (pointer.h's bits).
struct MouseStep {
    uint64_t refresh;
    int x, y;
    uint8_t buttons;
};

// What the host's environment says, as it was at start-up.
struct HostEnvironment {
    std::string term, colorterm;                   // TERM, COLORTERM
    std::string sdl_videodriver;                   // SDL_VIDEODRIVER: a window's driver, asked for by name
    std::string x_display, wayland_display;        // DISPLAY, WAYLAND_DISPLAY
    std::string tmpdir;                            // TMPDIR, where a file that cannot go beside the program goes
    bool stdout_terminal = false;                  // standard output is a terminal (filled at start-up)
};

struct Settings {
    std::string display;               // empty: choose automatically
    ClockKind clock = ClockKind::Real;
    std::string record;                // empty: no recording
    bool record_exact_rate = false;
    std::string record_format = "gif"; // F10's, and a VGA_RECORD with no extension
    std::optional<uint64_t> key_after;
    std::vector<MouseStep> mouse_script;   // VGA_MOUSE, in the order of their refreshes
    bool stats = false;                // the line at exit
    bool stats_live = false;           // and one each second
    bool integer_scale = false;        // VGA_SCALE=integer
    std::string terminal_colours;      // VGA_TERMINAL_COLOURS: 24bit, 256, 16, or empty
    std::string terminal_graphics;     // VGA_TERMINAL_GRAPHICS: kitty, sixel, blocks, or empty
    ConsoleOutput console = ConsoleOutput::Auto;   // VGA_CONSOLE
    HostEnvironment host;
};

using Getenv = std::function<const char *(const char *)>;

// Fills `out`, or returns false with a one-line message in `error`.
bool parse_settings(const Getenv &getenv, Settings &out, std::string &error);

}  // namespace vga

#endif
