#include "host/window/window_keys.h"

namespace vga {

namespace {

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

}  // namespace

WindowKey window_key(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod, bool repeat) {
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    if (ctrl && (sym == SDLK_c || sym == SDLK_PAUSE || scancode == SDL_SCANCODE_PAUSE)) return WindowKey::Break;
    if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)))
        return repeat ? WindowKey::Nothing : WindowKey::ToggleFullscreen;
    if (sym == SDLK_F12) return repeat ? WindowKey::Nothing : WindowKey::Screenshot;
    if (is_modifier_or_lock(sym) || (sym == SDLK_UNKNOWN && scancode == SDL_SCANCODE_UNKNOWN))
        return WindowKey::Nothing;
    return WindowKey::Keystroke;
}

}  // namespace vga
