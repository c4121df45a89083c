// Keys as the PC's keyboard BIOS gives them: the key's scan code in the high
// byte, its character in the low byte, 0 for a key without one (arrows,
// function keys, Alt with a key). Each display names its keys with these.
#ifndef VGA_CONTRACTS_PC_KEYS_H
#define VGA_CONTRACTS_PC_KEYS_H

#include <cstddef>
#include <cstdint>

namespace vga {

namespace pc_scan {
constexpr uint8_t Escape = 0x01, Backspace = 0x0E, Tab = 0x0F, Enter = 0x1C;
constexpr uint8_t F1 = 0x3B, F10 = 0x44, F11 = 0x85, F12 = 0x86;
constexpr uint8_t Home = 0x47, Up = 0x48, PageUp = 0x49, Left = 0x4B, Right = 0x4D;
constexpr uint8_t End = 0x4F, Down = 0x50, PageDown = 0x51, Insert = 0x52, Delete = 0x53;
}  // namespace pc_scan

// Escape: also the key the adapter types itself for a press with no code of
// its own (a window closed, VGA_KEY_AFTER).
constexpr uint16_t kKeyEscape = 0x011B;

// The Pause key, in a display's key presses. The PC's BIOS never buffers
// it: it halts the program until the next key, which it swallows. The
// machine does the same with this code, which no key has on the PC.
constexpr uint16_t kKeyPause = 0xFFFF;

// A key without a character.
constexpr uint16_t pc_extended_key(uint8_t scan) { return (uint16_t)(scan << 8); }

// The key that types ASCII character `c` on a US keyboard, with `c` (control
// characters as Ctrl with their letter); 0 for a byte no key types.
uint16_t pc_key_for_char(uint8_t c);

// The scan code of the key whose unshifted character is `c`, or 0.
uint8_t pc_scan_of_char(uint8_t c);

// The character a US keyboard types with Shift and the key of unshifted
// character `c` (a -> A, 1 -> !), or `c` itself.
uint8_t pc_shifted(uint8_t c);

// The first key in `bytes` as a terminal sends it (characters, control
// characters, ESC sequences of the cursor and function keys, ESC and a key
// for Alt with it). Returns how many bytes it took, at least 1 when n > 0.
size_t pc_key_from_terminal(const uint8_t *bytes, size_t n, uint16_t &code);

}  // namespace vga

#endif
