/*
 * Turns SDL's key symbols and modifier bits into a meaning for the window and into PC key codes,
 * with the scan code in the high byte and the character in the low one. window_key sorts a press
 * into host action, break, keystroke or nothing; window_key_code and window_shift_key supply the
 * codes, for keystrokes and for shift and lock keys. All of it depends on the arguments alone.
 */
#include "host/window/window_keys.h"

#include "contracts/pc_keys.h"

namespace vga {

namespace {

// window_shift_key has a make code for each of these except the two GUI keys, so a key added here
// may need one there.
bool is_modifier_or_lock(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_LCTRL: case SDLK_RCTRL:
    case SDLK_LSHIFT: case SDLK_RSHIFT:
    case SDLK_LALT: case SDLK_RALT:
    case SDLK_LGUI: case SDLK_RGUI:
    case SDLK_MODE:                       // AltGr on many layouts
    case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR: case SDLK_SCROLLLOCK:
        return true;
    default:
        return false;
    }
}

// Keys without a character, by SDL's name of them.
uint8_t extended_scan(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_UP: return pc_scan::Up;
    case SDLK_DOWN: return pc_scan::Down;
    case SDLK_LEFT: return pc_scan::Left;
    case SDLK_RIGHT: return pc_scan::Right;
    case SDLK_HOME: return pc_scan::Home;
    case SDLK_END: return pc_scan::End;
    case SDLK_PAGEUP: return pc_scan::PageUp;
    case SDLK_PAGEDOWN: return pc_scan::PageDown;
    case SDLK_INSERT: return pc_scan::Insert;
    case SDLK_DELETE: return pc_scan::Delete;
    case SDLK_F11: return pc_scan::F11;
    case SDLK_F12: return pc_scan::F12;
    default:
        // Relies on F1 to F10 being consecutive both in SDL's symbols and in the scan codes: F3
        // gives F1's scan code plus 2. F11 and F12 have their own cases above.
        if (sym >= SDLK_F1 && sym <= SDLK_F10) return (uint8_t)(pc_scan::F1 + (sym - SDLK_F1));
        return 0;
    }
}

// The keypad's keys with their own scan codes: digits and signs with Num
// Lock on, the cursor keys they carry with it off.
uint16_t keypad_code(SDL_Keycode sym, bool num_lock) {
    struct Pad {
        SDL_Keycode sym;
        uint8_t scan;
        char c;
    };
    static constexpr Pad kPad[] = {
        {SDLK_KP_7, 0x47, '7'}, {SDLK_KP_8, 0x48, '8'}, {SDLK_KP_9, 0x49, '9'}, {SDLK_KP_4, 0x4B, '4'},
        {SDLK_KP_5, 0x4C, '5'}, {SDLK_KP_6, 0x4D, '6'}, {SDLK_KP_1, 0x4F, '1'}, {SDLK_KP_2, 0x50, '2'},
        {SDLK_KP_3, 0x51, '3'}, {SDLK_KP_0, 0x52, '0'}, {SDLK_KP_PERIOD, 0x53, '.'},
    };
    // Keypad 7 gives 0x4737 with Num Lock on and 0x4700 with it off.
    for (const Pad &p : kPad)
        if (p.sym == sym) return (uint16_t)(p.scan << 8 | (num_lock ? (uint8_t)p.c : 0));
    switch (sym) {
    case SDLK_KP_MULTIPLY: return 0x372A;
    case SDLK_KP_MINUS: return 0x4A2D;
    case SDLK_KP_PLUS: return 0x4E2B;
    case SDLK_KP_DIVIDE: return 0x352F;
    case SDLK_KP_ENTER: return 0x1C0D;
    // Marks a key that is not on the keypad; the caller then goes on to the other keys.
    default: return 0xFFFF;
    }
}

}  // namespace

uint16_t window_key_code(SDL_Keycode sym, SDL_Scancode, Uint16 mod) {
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    // Cursor, function and keypad keys are settled before Shift, Ctrl or Alt is looked at, so
    // those modifiers leave their codes unchanged.
    if (const uint8_t scan = extended_scan(sym)) return pc_extended_key(scan);
    if (const uint16_t pad = keypad_code(sym, (mod & KMOD_NUM) != 0); pad != 0xFFFF) return pad;
    switch (sym) {
    case SDLK_ESCAPE: return kKeyEscape;
    case SDLK_RETURN: return pc_key_for_char('\r');
    case SDLK_BACKSPACE: return pc_key_for_char('\b');
    case SDLK_TAB: return shift ? pc_extended_key(pc_scan::Tab) : pc_key_for_char('\t');
    default: break;
    }
    // Only symbols in printable ASCII go further, which also keeps the cast to a byte below from
    // losing anything.
    if (sym < 0x20 || sym > 0x7E) return 0;
    const uint8_t base = (uint8_t)sym;
    const uint8_t scan = pc_scan_of_char(base);
    if (!scan) return 0;
    // Tested before Ctrl, so Ctrl+Alt with a letter gives the Alt code, without a character.
    if (alt) return pc_extended_key(scan);
    const bool letter = base >= 'a' && base <= 'z';
    // Ctrl+A gives character 1 and Ctrl+Z 26. Ctrl with a digit or sign falls through and gives
    // its ordinary character.
    if (ctrl && letter) return (uint16_t)(scan << 8 | (base - 'a' + 1));
    const bool caps = (mod & KMOD_CAPS) != 0;
    // Caps Lock reverses Shift for letters only: with both on, A types a small a, while 1 still
    // follows Shift alone.
    const uint8_t c = letter ? ((shift != caps) ? (uint8_t)(base - 'a' + 'A') : base) : (shift ? pc_shifted(base) : base);
    return (uint16_t)(scan << 8 | c);
}

uint16_t window_shift_key(SDL_Keycode sym, bool &grey) {
    // Written on every call, even when the result is 0. Left and right Ctrl share one code, so
    // this flag is what tells them apart.
    grey = sym == SDLK_RCTRL || sym == SDLK_RALT || sym == SDLK_MODE;
    switch (sym) {
    case SDLK_LSHIFT: return pc_extended_key(0x2A);
    case SDLK_RSHIFT: return pc_extended_key(0x36);
    case SDLK_LCTRL: case SDLK_RCTRL: return pc_extended_key(0x1D);
    case SDLK_LALT: case SDLK_RALT: case SDLK_MODE: return pc_extended_key(0x38);
    case SDLK_CAPSLOCK: return pc_extended_key(0x3A);
    case SDLK_NUMLOCKCLEAR: return pc_extended_key(0x45);
    case SDLK_SCROLLLOCK: return pc_extended_key(0x46);
    default: return 0;
    }
}

WindowKey window_key(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod, bool repeat) {
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    // Must come before the plain Pause test below, or Ctrl+Pause would halt the program instead of
    // breaking it. Auto-repeat is not checked, so a held Ctrl+C reports a break each time.
    if (ctrl && (sym == SDLK_c || sym == SDLK_PAUSE || scancode == SDL_SCANCODE_PAUSE)) return WindowKey::Break;
    // The repeat of a host key returns Nothing here rather than falling through, or holding F11
    // would type keystrokes into the program.
    if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)))
        return repeat ? WindowKey::Nothing : WindowKey::ToggleFullscreen;
    if (sym == SDLK_F12) return repeat ? WindowKey::Nothing : WindowKey::Screenshot;
    if (sym == SDLK_F10) return repeat ? WindowKey::Nothing : WindowKey::ToggleRecording;
    if (sym == SDLK_F1) return repeat ? WindowKey::Nothing : WindowKey::ToggleOverlay;
    if (sym == SDLK_PAUSE || scancode == SDL_SCANCODE_PAUSE) return repeat ? WindowKey::Nothing : WindowKey::Pause;
    // A key with an unknown symbol but a known scancode still counts as a keystroke, though
    // window_key_code gives 0 for it.
    if (is_modifier_or_lock(sym) || (sym == SDLK_UNKNOWN && scancode == SDL_SCANCODE_UNKNOWN))
        return WindowKey::Nothing;
    return WindowKey::Keystroke;
}

}  // namespace vga
