// Key presses (and the pointer's reports) handed from a display's own
// thread to the program's, without a lock or a wait on either side: one
// writer, one reader. Like the PC's keyboard, it drops a key that finds it
// full.
#ifndef VGA_HOST_KEY_RING_H
#define VGA_HOST_KEY_RING_H

#include <atomic>
#include <cstdint>
#include <vector>

namespace vga {

template <class Event, uint32_t kSize>
class EventRing {
public:
    // The writer's side.
    void push(const Event &code) {
        const uint32_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == kSize) return;
        slots_[tail % kSize] = code;
        tail_.store(tail + 1, std::memory_order_release);
    }

    // The reader's side: every key pushed so far, oldest first.
    void drain_into(std::vector<Event> &out) {
        uint32_t head = head_.load(std::memory_order_relaxed);
        const uint32_t tail = tail_.load(std::memory_order_acquire);
        for (; head != tail; head++) out.push_back(slots_[head % kSize]);
        head_.store(head, std::memory_order_release);
    }

private:
    Event slots_[kSize] = {};
    std::atomic<uint32_t> head_{0}, tail_{0};
};

using KeyRing = EventRing<uint16_t, 32>;

}  // namespace vga

#endif
