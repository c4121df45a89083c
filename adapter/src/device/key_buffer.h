// The BIOS keyboard buffer: key presses waiting to be read, oldest first,
// each as the keyboard BIOS gives it (scan code in the high byte, character
// in the low byte; 0 for a key without a character). Like the PC's, it
// holds 15 keys; one more is dropped.
#ifndef VGA_DEVICE_KEY_BUFFER_H
#define VGA_DEVICE_KEY_BUFFER_H

#include <cstddef>
#include <cstdint>

namespace vga {

class KeyBuffer {
public:
    static constexpr size_t kCapacity = 15;

    // False, and nothing kept, when full.
    bool push(uint16_t code) {
        if (count_ == kCapacity) return false;
        keys_[(head_ + count_++) % kCapacity] = code;
        return true;
    }
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    uint16_t front() const { return keys_[head_]; }
    uint16_t pop() {
        const uint16_t code = keys_[head_];
        head_ = (head_ + 1) % kCapacity;
        count_--;
        return code;
    }

private:
    uint16_t keys_[kCapacity] = {};
    size_t head_ = 0, count_ = 0;
};

}  // namespace vga

#endif
