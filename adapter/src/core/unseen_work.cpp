#include "core/unseen_work.h"

#include <cstring>

#include "core/video_memory_read.h"

namespace vga {

namespace {

// The bytes of a block of 8 that differ, counted without a branch.
unsigned differing_bytes(uint64_t a, uint64_t b) {
    uint64_t x = a ^ b;
    x |= x >> 4;
    x |= x >> 2;
    x |= x >> 1;
    return (unsigned)__builtin_popcountll(x & 0x0101010101010101ull);
}

}  // namespace

uint64_t UnseenWork::changed_since_last(const uint8_t *memory, size_t size) {
    // Video memory, read as the beam reads it: another thread may be
    // storing into it meanwhile, and a byte caught mid-frame is counted by
    // the poll after.
    VideoMemoryRead reading;
    if (kept_.size() != size) {
        kept_.assign(memory, memory + size);
        return 0;
    }
    uint64_t changed = 0;
    constexpr size_t kChunk = 256;
    for (size_t at = 0; at < size; at += kChunk) {
        const size_t n = size - at < kChunk ? size - at : kChunk;
        // Most of the screen is as it was: compared in a run, counted only
        // where it differs.
        if (std::memcmp(memory + at, kept_.data() + at, n) == 0) continue;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t a, b;
            std::memcpy(&a, memory + at + i, 8);
            std::memcpy(&b, kept_.data() + at + i, 8);
            changed += differing_bytes(a, b);
        }
        for (; i < n; i++) changed += memory[at + i] != kept_[at + i];
        std::memcpy(kept_.data() + at, memory + at, n);
    }
    return changed;
}

}  // namespace vga
