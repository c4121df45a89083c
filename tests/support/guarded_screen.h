// A screen for drawing tests with guard bytes on both sides, so that a write
// that strays outside its 64000 bytes shows up as a failed check instead of
// going unnoticed. The guards hold a pattern that no single colour matches
// throughout; under AddressSanitizer they are also poisoned, so a stray
// write stops the test at the faulty store.
//
// A GuardedSegment is the same for the whole 64 KiB that a 16-bit pixel
// offset can reach from a screen's first byte, for drawings that leave the
// screen on purpose.
#ifndef TESTS_SUPPORT_GUARDED_SCREEN_H
#define TESTS_SUPPORT_GUARDED_SCREEN_H

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define GUARDED_SCREEN_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define GUARDED_SCREEN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define GUARDED_SCREEN_POISON(p, n) ((void)(p), (void)(n))
#define GUARDED_SCREEN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

template <size_t Size>
class GuardedBytes {
public:
    // Wider than any row-sized overrun, and than the 1536 bytes that a
    // 16-bit offset reaches beyond the end of a 64000-byte screen.
    static constexpr size_t kGuard = 4096;
    static constexpr size_t kSize = Size;

    explicit GuardedBytes(uint8_t fill = 0) : storage_(kGuard + Size + kGuard) {
        for (size_t i = 0; i < kGuard; i++) {
            storage_[i] = guard_byte(i);
            storage_[kGuard + Size + i] = guard_byte(kGuard + Size + i);
        }
        std::fill(begin(), end(), fill);
        GUARDED_SCREEN_POISON(storage_.data(), kGuard);
        GUARDED_SCREEN_POISON(end(), kGuard);
    }
    ~GuardedBytes() { unpoison(); }
    GuardedBytes(const GuardedBytes &) = delete;
    GuardedBytes &operator=(const GuardedBytes &) = delete;

    uint8_t *data() { return storage_.data() + kGuard; }
    const uint8_t *data() const { return storage_.data() + kGuard; }
    uint8_t *begin() { return data(); }
    uint8_t *end() { return data() + Size; }
    const uint8_t *begin() const { return data(); }
    const uint8_t *end() const { return data() + Size; }
    uint8_t &operator[](size_t i) { return data()[i]; }
    uint8_t operator[](size_t i) const { return data()[i]; }

    std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(begin(), end()); }
    void assign(const std::vector<uint8_t> &b) { std::copy(b.begin(), b.begin() + Size, begin()); }

    // True while no byte outside the Size bytes has changed.
    bool guards_intact() {
        unpoison();
        bool intact = true;
        for (size_t i = 0; i < kGuard && intact; i++)
            intact = storage_[i] == guard_byte(i) &&
                     storage_[kGuard + Size + i] == guard_byte(kGuard + Size + i);
        GUARDED_SCREEN_POISON(storage_.data(), kGuard);
        GUARDED_SCREEN_POISON(end(), kGuard);
        return intact;
    }

private:
    static uint8_t guard_byte(size_t i) { return (uint8_t)(i * 167 + 91); }
    void unpoison() {
        GUARDED_SCREEN_UNPOISON(storage_.data(), kGuard);
        GUARDED_SCREEN_UNPOISON(end(), kGuard);
    }

    std::vector<uint8_t> storage_;
};

using GuardedScreen = GuardedBytes<64000>;
using GuardedSegment = GuardedBytes<65536>;

#endif
