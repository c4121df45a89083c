#include "contracts/settings.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "contracts/mouse_script.h"

namespace vga {

namespace {

// Every number a setting takes is written the same way: decimal digits and
// nothing else (leading zeros allowed), within 64 bits.
enum class Count { Ok, NotANumber, TooLarge };

Count parse_count(const char *text, uint64_t &out) {
    if (*text < '0' || *text > '9') return Count::NotANumber;
    errno = 0;
    char *end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (*end != '\0') return Count::NotANumber;
    if (errno == ERANGE) return Count::TooLarge;
    out = v;
    return Count::Ok;
}

// A setting that names one of two choices: `out` is true for the second.
// False, with the message, for any other word.
bool parse_choice(const char *name, const char *text, const char *first, const char *second, bool &out,
                  std::string &error) {
    const std::string t = text;
    if (t == first) out = false;
    else if (t == second) out = true;
    else {
        error = std::string(name) + " must be '" + first + "' or '" + second + "', not '" + t + "'";
        return false;
    }
    return true;
}

}  // namespace

bool parse_settings(const Getenv &getenv, Settings &out, std::string &error) {
    Settings s;
    // The display's name is looked up in the table of displays when the
    // display is opened, which says what names there are.
    if (const char *v = getenv("VGA_DISPLAY"); v && *v) s.display = v;
    if (const char *v = getenv("VGA_CLOCK"); v && *v) {
        bool is_virtual;
        if (!parse_choice("VGA_CLOCK", v, "real", "virtual", is_virtual, error)) return false;
        s.clock = is_virtual ? ClockKind::Virtual : ClockKind::Real;
    }
    if (const char *v = getenv("VGA_RECORD"); v && *v) s.record = v;
    if (const char *v = getenv("VGA_RECORD_RATE"); v && *v)
        if (!parse_choice("VGA_RECORD_RATE", v, "viewer", "exact", s.record_exact_rate, error)) return false;
    if (const char *v = getenv("VGA_RECORD_FORMAT"); v && *v) s.record_format = v;
    if (const char *v = getenv("VGA_KEY_AFTER"); v && *v) {
        uint64_t n;
        const Count c = parse_count(v, n);
        if (c == Count::TooLarge) {
            error = std::string("VGA_KEY_AFTER is too large: '") + v + "' refreshes is past the largest count, " +
                    std::to_string(UINT64_MAX);
            return false;
        }
        if (c != Count::Ok) {
            error = std::string("VGA_KEY_AFTER must be a number of refreshes (0 or more), not '") + v + "'";
            return false;
        }
        s.key_after = n;
    }
    if (const char *v = getenv("VGA_MOUSE"); v && *v)
        if (!parse_mouse_script(v, s.mouse_script, error)) return false;
    if (const char *v = getenv("VGA_STATS"); v && *v) {
        uint64_t n;
        if (std::string(v) == "live") {
            s.stats = true;
            s.stats_live = true;
        } else if (parse_count(v, n) == Count::Ok && n <= 1) {
            s.stats = n == 1;
        } else {
            error = std::string("VGA_STATS must be 1, 0 or live, not '") + v + "'";
            return false;
        }
    }
    if (const char *v = getenv("VGA_TERMINAL_COLOURS"); v && *v) {
        const std::string t = v;
        if (t != "24bit" && t != "256" && t != "16") {
            error = "VGA_TERMINAL_COLOURS must be 24bit, 256 or 16, not '" + t + "'";
            return false;
        }
        s.terminal_colours = t;
    }
    if (const char *v = getenv("VGA_TERMINAL_GRAPHICS"); v && *v) {
        const std::string t = v;
        if (t != "kitty" && t != "sixel" && t != "blocks") {
            error = "VGA_TERMINAL_GRAPHICS must be kitty, sixel or blocks, not '" + t + "'";
            return false;
        }
        s.terminal_graphics = t;
    }
    if (const char *v = getenv("VGA_CONSOLE"); v && *v) {
        const std::string c = v;
        if (c != "screen" && c != "host") {
            error = "VGA_CONSOLE must be screen or host, not '" + c + "'";
            return false;
        }
        s.console = c == "screen" ? ConsoleOutput::Screen : ConsoleOutput::Host;
    }
    if (const char *v = getenv("VGA_SCALE"); v && *v)
        if (!parse_choice("VGA_SCALE", v, "sharp", "integer", s.integer_scale, error)) return false;
    auto host = [&](const char *name) {
        const char *v = getenv(name);
        return std::string(v ? v : "");
    };
    s.host.term = host("TERM");
    s.host.colorterm = host("COLORTERM");
    s.host.sdl_videodriver = host("SDL_VIDEODRIVER");
    s.host.x_display = host("DISPLAY");
    s.host.wayland_display = host("WAYLAND_DISPLAY");
    s.host.tmpdir = host("TMPDIR");
    out = s;
    return true;
}

}  // namespace vga
