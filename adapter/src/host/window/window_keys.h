// What a key pressed in the window means. Most keys are a keystroke for the
// program, as on the PC; a few belong to the host (full screen, screenshot,
// recording, the overlay); Pause halts the program as the PC's BIOS did;
// Ctrl+C and Ctrl+Break are a break; and keys the PC keyboard does not turn
// into a keystroke (a modifier alone, a lock key) mean nothing.
#ifndef VGA_HOST_WINDOW_KEYS_H
#define VGA_HOST_WINDOW_KEYS_H

#include <SDL_keyboard.h>

namespace vga {

enum class WindowKey {
    Nothing,
    Keystroke,          // kbhit reports it
    Break,              // Ctrl+C, Ctrl+Break
    ToggleFullscreen,   // F11, Alt+Enter
    Screenshot,         // F12
    ToggleRecording,    // F10
    Pause,              // Pause: the program halts until the next key
    ToggleOverlay,      // F1: the figures and the palette over the picture
};

// `repeat`: the key is held and this is the keyboard's auto-repeat. A held
// host key acts once; a held ordinary key goes on typing, as on the PC.
WindowKey window_key(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod, bool repeat);

// A keystroke as the PC's keyboard BIOS gives it (see pc_keys.h), on a US
// layout: the key's scan code and its character with Shift, Caps Lock and
// Ctrl; Alt with a key, and keys without a character, give 0 for it. A key
// the PC has no code for is 0x0000.
uint16_t window_key_code(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod);

// A shift or lock key (Shift, Ctrl, Alt, Caps/Num/Scroll Lock) by its make
// code (pc_extended_key), for a program that reads the keyboard itself;
// `grey` for right Ctrl and AltGr, which send 0xE0 first. 0 for any other.
uint16_t window_shift_key(SDL_Keycode sym, bool &grey);

}  // namespace vga

#endif
