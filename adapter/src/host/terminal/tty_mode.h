// The terminal's settings and screen while the picture has it, and putting
// them back.
//
// Taking over: the alternate screen (the user's screen is kept as it was),
// no cursor, no autowrap, and raw input: no echo, no line editing, no flow
// control, reads that never wait. The signal keys stay on, so Ctrl+C still
// arrives as SIGINT (the adapter's break) and Ctrl+Z as SIGTSTP, and the
// program never has to read its input to find them: a key pressed to end
// the program stays unread for whatever runs next.
//
// Giving back uses TCSANOW, never TCSAFLUSH, for the same reason. restore()
// is async-signal-safe, for the crash and second-break paths.
#ifndef VGA_HOST_TERMINAL_TTY_MODE_H
#define VGA_HOST_TERMINAL_TTY_MODE_H

#include <termios.h>

#include <atomic>
#include <cstddef>
#include <string>

namespace vga {

// Written when the picture takes the terminal, and when it gives it back.
constexpr const char kTakeScreen[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr const char kGiveScreen[] = "\x1b[?2026l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// A text screen may have set the cursor's shape (DECSCUSR): given back,
// the terminal's own shape is asked for again.
constexpr const char kDefaultCursorShape[] = "\x1b[0 q";
// Given back in haste (a crash, a signal), output may stop in the middle of
// an escape sequence: CAN ends it before the rest is read.
constexpr const char kCancelSequence[] = "\x18";

// The settings raw input uses, made from the terminal's own.
termios raw_settings(const termios &cooked);

// Writes all of `n` bytes, retrying interrupted and partial writes, waiting
// when the descriptor is non-blocking and full. False on a real error.
// Async-signal-safe.
bool write_all(int fd, const char *data, size_t n) noexcept;

// The steps of giving the terminal back, for a test that makes a signal
// come between them: the hook (null: none) is called as each is reached.
enum class RestoreStep { Begun, ScreenGiven, SettingsGiven, Done };
using RestoreStepHook = void (*)(RestoreStep);
void set_restore_step_hook(RestoreStepHook hook);

class TtyMode {
public:
    // `in`: the terminal's input (its settings live there); `out`: where
    // the picture is written.
    TtyMode(int in, int out) : in_(in), out_(out) {}

    // Keeps the settings as they are now, then takes the terminal.
    bool take();
    // Takes it again with the settings kept (after a suspend).
    void retake();
    // Puts back screen and settings. Safe to call when not taken.
    void give_back() noexcept;
    // The same from a signal handler, whatever the terminal was doing (in
    // the middle of a frame, or of give_back()).
    void give_back_in_haste() noexcept;

    bool taken() const { return taken_.load(); }

    // The cursor's shape was set: giving back puts the terminal's own back.
    void cursor_shaped() { shaped_.store(true); }

    // What the way of drawing adds: written after taking (and retaking) the
    // terminal, and before giving it back, in haste too. Cut to fit.
    void set_extra(const std::string &after_take, const std::string &before_give);

private:
    static constexpr size_t kExtraRoom = 96;
    int in_, out_;
    char after_take_[kExtraRoom] = {};
    char before_give_[kExtraRoom] = {};
    size_t after_take_len_ = 0, before_give_len_ = 0;
    termios saved_{};
    std::atomic<bool> taken_{false};
    std::atomic<bool> shaped_{false};
};

}  // namespace vga

#endif
