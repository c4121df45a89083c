// Keys in the window: keystrokes, breaks, host keys and keys that are none.
#ifdef VGA_HAVE_WINDOW
#include <gtest/gtest.h>

#include "host/window/window_keys.h"

namespace {

using vga::WindowKey;
using vga::window_key;

TEST(WindowKeys, EachKeyMeansWhatItDoesOnThePcOrTheHost) {
    const struct {
        SDL_Keycode sym;
        SDL_Scancode code;
        Uint16 mod;
        bool repeat;
        WindowKey want;
        const char *what;
    } cases[] = {
        {SDLK_x, SDL_SCANCODE_X, KMOD_NONE, false, WindowKey::Keystroke, "a letter"},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, false, WindowKey::Keystroke, "space"},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, false, WindowKey::Keystroke, "escape"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, false, WindowKey::Keystroke, "enter"},
        {SDLK_F2, SDL_SCANCODE_F2, KMOD_NONE, false, WindowKey::Keystroke, "F2"},
        {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, false, WindowKey::ToggleOverlay, "F1"},
        {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, true, WindowKey::Nothing, "held F1 toggles once"},
        {SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, false, WindowKey::Keystroke, "shift+a"},
        {SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, false, WindowKey::Keystroke, "ctrl+a"},
        {SDLK_x, SDL_SCANCODE_X, KMOD_NONE, true, WindowKey::Keystroke, "a held letter types on"},
        {SDLK_c, SDL_SCANCODE_C, KMOD_NONE, false, WindowKey::Keystroke, "c alone"},
        {SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, false, WindowKey::Break, "ctrl+c"},
        {SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL, false, WindowKey::Break, "right ctrl+c"},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_LCTRL, false, WindowKey::Break, "ctrl+break"},
        {SDLK_UNKNOWN, SDL_SCANCODE_PAUSE, KMOD_RCTRL, false, WindowKey::Break, "ctrl+break by scancode"},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_NONE, false, WindowKey::Pause, "pause alone"},
        {SDLK_UNKNOWN, SDL_SCANCODE_PAUSE, KMOD_NONE, false, WindowKey::Pause, "pause by scancode"},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_NONE, true, WindowKey::Nothing, "held pause pauses once"},
        {SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, false, WindowKey::ToggleFullscreen, "F11"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, false, WindowKey::ToggleFullscreen, "alt+enter"},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT, false, WindowKey::ToggleFullscreen, "alt+keypad enter"},
        {SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, true, WindowKey::Nothing, "held F11 toggles once"},
        {SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, false, WindowKey::Screenshot, "F12"},
        {SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, true, WindowKey::Nothing, "held F12 saves once"},
        {SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, false, WindowKey::ToggleRecording, "F10"},
        {SDLK_F10, SDL_SCANCODE_F10, KMOD_NONE, true, WindowKey::Nothing, "held F10 toggles once"},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, false, WindowKey::Nothing, "shift alone"},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, false, WindowKey::Nothing, "ctrl alone"},
        {SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, false, WindowKey::Nothing, "alt alone"},
        {SDLK_RGUI, SDL_SCANCODE_RGUI, KMOD_RGUI, false, WindowKey::Nothing, "super alone"},
        {SDLK_MODE, SDL_SCANCODE_MODE, KMOD_MODE, false, WindowKey::Nothing, "altgr alone"},
        {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, KMOD_NONE, false, WindowKey::Nothing, "caps lock"},
        {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NONE, false, WindowKey::Nothing, "num lock"},
        {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, KMOD_NONE, false, WindowKey::Nothing, "scroll lock"},
    };
    for (const auto &c : cases) EXPECT_EQ(window_key(c.sym, c.code, c.mod, c.repeat), c.want) << c.what;
}

TEST(WindowKeys, EachKeystrokeCarriesThePcsCodeForGetch) {
    const struct {
        SDL_Keycode sym;
        Uint16 mod;
        uint16_t code;
        const char *what;
    } cases[] = {
        {SDLK_a, KMOD_NONE, 0x1E61, "a"},
        {SDLK_a, KMOD_LSHIFT, 0x1E41, "shift+a"},
        {SDLK_a, KMOD_CAPS, 0x1E41, "a with caps lock"},
        {SDLK_a, KMOD_CAPS | KMOD_LSHIFT, 0x1E61, "shift+a with caps lock"},
        {SDLK_a, KMOD_LCTRL, 0x1E01, "ctrl+a"},
        {SDLK_a, KMOD_LALT, 0x1E00, "alt+a"},
        {SDLK_1, KMOD_NONE, 0x0231, "1"},
        {SDLK_1, KMOD_RSHIFT, 0x0221, "shift+1"},
        {SDLK_SPACE, KMOD_NONE, 0x3920, "space"},
        {SDLK_ESCAPE, KMOD_NONE, 0x011B, "escape"},
        {SDLK_RETURN, KMOD_NONE, 0x1C0D, "enter"},
        {SDLK_BACKSPACE, KMOD_NONE, 0x0E08, "backspace"},
        {SDLK_TAB, KMOD_NONE, 0x0F09, "tab"},
        {SDLK_UP, KMOD_NONE, 0x4800, "up"},
        {SDLK_LEFT, KMOD_NONE, 0x4B00, "left"},
        {SDLK_PAGEDOWN, KMOD_NONE, 0x5100, "page down"},
        {SDLK_DELETE, KMOD_NONE, 0x5300, "delete"},
        {SDLK_F1, KMOD_NONE, 0x3B00, "F1"},
        {SDLK_F10, KMOD_NONE, 0x4400, "F10"},
        {SDLK_KP_8, KMOD_NUM, 0x4838, "keypad 8 with num lock"},
        {SDLK_KP_8, KMOD_NONE, 0x4800, "keypad 8 without: up"},
        {SDLK_KP_ENTER, KMOD_NONE, 0x1C0D, "keypad enter"},
        {SDLK_VOLUMEUP, KMOD_NONE, 0x0000, "a key the PC has no code for"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vga::window_key_code(c.sym, SDL_SCANCODE_UNKNOWN, c.mod), c.code) << c.what;
}

}  // namespace
#endif
