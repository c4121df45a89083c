#include "contracts/pc_keys.h"

#include <cstring>

namespace vga {

namespace {

// The US keyboard's rows, each character with its key's scan code.
struct KeyOfChar {
    char unshifted, shifted;
    uint8_t scan;
};
constexpr KeyOfChar kKeys[] = {
    {'1', '!', 0x02}, {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07}, {'7', '&', 0x08}, {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C}, {'=', '+', 0x0D}, {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12},
    {'r', 'R', 0x13}, {'t', 'T', 0x14}, {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19}, {'[', '{', 0x1A}, {']', '}', 0x1B}, {'a', 'A', 0x1E},
    {'s', 'S', 0x1F}, {'d', 'D', 0x20}, {'f', 'F', 0x21}, {'g', 'G', 0x22}, {'h', 'H', 0x23},
    {'j', 'J', 0x24}, {'k', 'K', 0x25}, {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28},
    {'`', '~', 0x29}, {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30}, {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33},
    {'.', '>', 0x34}, {'/', '?', 0x35}, {' ', ' ', 0x39},
};

const KeyOfChar *key_of(uint8_t c) {
    for (const KeyOfChar &k : kKeys)
        if ((uint8_t)k.unshifted == c || (uint8_t)k.shifted == c) return &k;
    return nullptr;
}

uint16_t key(uint8_t scan, uint8_t c) { return (uint16_t)(scan << 8 | c); }

// The final byte of a CSI or SS3 sequence without a number: cursor keys,
// Home, End, and F1 to F4.
uint8_t scan_of_final(uint8_t f) {
    switch (f) {
    case 'A': return pc_scan::Up;
    case 'B': return pc_scan::Down;
    case 'C': return pc_scan::Right;
    case 'D': return pc_scan::Left;
    case 'H': return pc_scan::Home;
    case 'F': return pc_scan::End;
    case 'P': return pc_scan::F1;
    case 'Q': return pc_scan::F1 + 1;
    case 'R': return pc_scan::F1 + 2;
    case 'S': return pc_scan::F1 + 3;
    default: return 0;
    }
}

// CSI number ~: the editing keys and the function keys, as xterm numbers them.
uint8_t scan_of_number(unsigned n) {
    switch (n) {
    case 1: case 7: return pc_scan::Home;
    case 2: return pc_scan::Insert;
    case 3: return pc_scan::Delete;
    case 4: case 8: return pc_scan::End;
    case 5: return pc_scan::PageUp;
    case 6: return pc_scan::PageDown;
    case 11: case 12: case 13: case 14: case 15: return (uint8_t)(pc_scan::F1 + (n - 11));
    case 17: case 18: case 19: case 20: case 21: return (uint8_t)(pc_scan::F1 + 5 + (n - 17));
    case 23: return pc_scan::F11;
    case 24: return pc_scan::F12;
    default: return 0;
    }
}

// After ESC [ : parameters, intermediates, then one final byte. Modifiers
// (the number after ';') are left aside. An unknown or cut-off sequence is
// taken whole and reads as Escape, so none of it is typed as characters.
size_t csi(const uint8_t *b, size_t n, uint16_t &code) {
    size_t i = 2;
    if (i < n && b[i] == '[') {   // the Linux console's F1 to F5: ESC [ [ A..E
        if (i + 1 < n && b[i + 1] >= 'A' && b[i + 1] <= 'E') {
            code = pc_extended_key((uint8_t)(pc_scan::F1 + (b[i + 1] - 'A')));
            return i + 2;
        }
    }
    unsigned first = 0;
    bool in_first = true;
    for (; i < n && b[i] >= 0x30 && b[i] <= 0x3F; i++) {
        if (b[i] >= '0' && b[i] <= '9' && in_first) first = first * 10 + (b[i] - '0');
        else in_first = false;
    }
    while (i < n && b[i] >= 0x20 && b[i] <= 0x2F) i++;
    code = kKeyEscape;
    if (i >= n) return n;
    const uint8_t final = b[i];
    const uint8_t scan = final == '~' ? scan_of_number(first) : scan_of_final(final);
    if (scan) code = pc_extended_key(scan);
    return i + 1;
}

}  // namespace

uint8_t pc_scan_of_char(uint8_t c) {
    const KeyOfChar *k = key_of(c);
    return k ? k->scan : 0;
}

uint8_t pc_shifted(uint8_t c) {
    for (const KeyOfChar &k : kKeys)
        if ((uint8_t)k.unshifted == c) return (uint8_t)k.shifted;
    return c;
}

uint16_t pc_key_for_char(uint8_t c) {
    switch (c) {
    case 0x1B: return key(pc_scan::Escape, c);
    case '\b': case 0x7F: return key(pc_scan::Backspace, '\b');
    case '\t': return key(pc_scan::Tab, c);
    case '\r': case '\n': return key(pc_scan::Enter, '\r');
    default: break;
    }
    if (c >= 1 && c <= 26) return key(pc_scan_of_char((uint8_t)('a' + c - 1)), c);   // Ctrl with a letter
    if (const KeyOfChar *k = key_of(c)) return key(k->scan, c);
    return 0;
}

size_t pc_key_from_terminal(const uint8_t *b, size_t n, uint16_t &code) {
    if (n == 0) return 0;
    if (b[0] == 0x1B && n > 1) {
        if (b[1] == '[') return csi(b, n, code);
        if (b[1] == 'O' && n > 2) {   // SS3: the cursor keys in application mode, F1 to F4
            const uint8_t scan = scan_of_final(b[2]);
            code = scan ? pc_extended_key(scan) : kKeyEscape;
            return 3;
        }
        // ESC and a key: Alt with it, which has no character.
        const uint8_t scan = pc_scan_of_char((uint8_t)(b[1] >= 'A' && b[1] <= 'Z' ? b[1] - 'A' + 'a' : b[1]));
        if (scan) {
            code = pc_extended_key(scan);
            return 2;
        }
        code = kKeyEscape;
        return 1;
    }
    if (b[0] >= 0x80) {
        // A character beyond ASCII (its UTF-8 bytes): one key press that the
        // PC's keyboard has no key for. It reads as '?'.
        size_t len = 1;
        while (len < n && len < 4 && (b[len] & 0xC0) == 0x80) len++;
        code = '?';
        return len;
    }
    code = pc_key_for_char(b[0]);
    return 1;
}

}  // namespace vga
