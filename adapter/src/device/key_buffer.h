// The BIOS keyboard buffer: key presses waiting to be read, oldest first,
// each as the keyboard BIOS gives it (scan code in the high byte, character
// in the low byte; 0 for a key without a character).
//
// It is the PC's own ring in the BIOS data area: sixteen words at 0040:001E,
// the head (the next to read) at 0040:001A and the tail (where the next key
// goes) at 0040:001C, offsets from 0040:0000, one slot always empty, so it
// holds 15 keys and drops one more. A program that reads the buffer by
// address, and takes keys by moving the head itself, sees and changes the
// same keys as the BIOS. Made without a data area, it keeps a ring of its
// own in the same layout.
#ifndef VGA_DEVICE_KEY_BUFFER_H
#define VGA_DEVICE_KEY_BUFFER_H

#include <cstddef>
#include <cstdint>

namespace vga {

class KeyBuffer {
public:
    static constexpr size_t kCapacity = 15;
    static constexpr uint16_t kHead = 0x1A, kTail = 0x1C, kStart = 0x1E, kEnd = 0x3E;

    // `data_area`: 256 bytes at 0040:0000; the ring is emptied.
    explicit KeyBuffer(uint8_t *data_area = nullptr) : bda_(data_area ? data_area : own_) {
        set(kHead, kStart);
        set(kTail, kStart);
    }
    KeyBuffer(const KeyBuffer &) = delete;
    KeyBuffer &operator=(const KeyBuffer &) = delete;

    // False, and nothing kept, when full.
    bool push(uint16_t code) {
        settle();
        const uint16_t tail = get(kTail), after = next(tail);
        if (after == get(kHead)) return false;
        set(tail, code);
        set(kTail, after);
        return true;
    }
    bool empty() const { return head() == tail(); }
    size_t size() const { return (size_t)((tail() + (kEnd - kStart) - head()) % (kEnd - kStart)) / 2; }
    uint16_t front() const { return get(head()); }
    uint16_t pop() {
        settle();
        const uint16_t h = get(kHead);
        const uint16_t code = get(h);
        set(kHead, next(h));
        return code;
    }

private:
    static uint16_t next(uint16_t at) { return at + 2 >= kEnd ? kStart : (uint16_t)(at + 2); }
    static bool in_ring(uint16_t at) { return at >= kStart && at < kEnd && (at - kStart) % 2 == 0; }
    uint16_t get(uint16_t at) const { return (uint16_t)(bda_[at] | bda_[at + 1] << 8); }
    void set(uint16_t at, uint16_t v) {
        bda_[at] = (uint8_t)v;
        bda_[at + 1] = (uint8_t)(v >> 8);
    }
    // A head or tail the program set outside the ring reads as an empty one.
    uint16_t head() const { return in_ring(get(kHead)) && in_ring(get(kTail)) ? get(kHead) : kStart; }
    uint16_t tail() const { return in_ring(get(kHead)) && in_ring(get(kTail)) ? get(kTail) : kStart; }
    void settle() {
        if (in_ring(get(kHead)) && in_ring(get(kTail))) return;
        set(kHead, kStart);
        set(kTail, kStart);
    }

    uint8_t own_[256] = {};
    uint8_t *bda_;
};

}  // namespace vga

#endif
