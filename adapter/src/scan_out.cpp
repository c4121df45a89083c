#include "scan_out.h"

#include <algorithm>
#include <cstring>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace vga {

namespace {

// Video memory is plain memory that the program stores into without the
// adapter, from whichever thread it likes, and the beam reads it row by row
// the way the CRT controller does on the PC: a frame copied in meanwhile
// may be taken torn. That read is the one place the adapter shares memory
// with the program's threads without its lock, by design; a ThreadSanitizer
// build is told so here, and nowhere else. The monitor, the display and the
// recorders are given the beam's own copy, never video memory.
class VideoMemoryRead {
public:
#if defined(__SANITIZE_THREAD__)
    VideoMemoryRead() { __tsan_ignore_thread_begin(); }
    ~VideoMemoryRead() { __tsan_ignore_thread_end(); }
#else
    VideoMemoryRead() {}
    ~VideoMemoryRead() {}
#endif
};

}  // namespace

ScanOut::ScanOut() : palettes_(new Palette[kHeight + 1]) {}

void ScanOut::start_frame(uint64_t frame) {
    frame_ = frame;
    next_row_ = 0;
    due_ = refresh_time(frame);
    spoiled_ = false;
    borders_differ_ = false;
    // The palette the last row showed is where the next refresh starts: a
    // DAC left alone costs no copy.
    if (used_ > 1) std::memcpy(&palettes_[0], &palettes_[used_ - 1], sizeof(Palette));
    used_ = std::min(used_, 1);
}

bool ScanOut::step(uint64_t t, const ScanSource &source) {
    if (next_row_ == kHeight) start_frame(next_frame_);
    const uint64_t begin = refresh_time(frame_);
    if (t < begin) {
        due_ = begin;
        return false;
    }
    const uint64_t rows_begun = (t - begin) / kDotsPerRow + 1;
    take_rows((int)std::min<uint64_t>(rows_begun, kHeight), source, source.graphics);
    if (next_row_ < kHeight) {
        due_ = begin + (uint64_t)next_row_ * kDotsPerRow;
        return false;
    }
    // Whole. Refreshes that passed entirely since are all alike, things as
    // they stand: of those only the newest is scanned.
    const uint64_t now = t / kDotsPerFrame;
    next_frame_ = std::max(frame_ + 1, now > frame_ + 1 ? now - 1 : now);
    due_ = refresh_time(next_frame_);
    return !spoiled_;
}

// The palette the refresh began with (slot 0, kept from the last row of
// the refresh before) is replaced at its first row, not added to.
const ScanOut::Palette &ScanOut::palette_now(const Dac &dac) {
    if (used_ > 0 && dac.generation() == generation_) return palettes_[used_ - 1];
    generation_ = dac.generation();
    // Entries written again with the colours they had are no new palette.
    if (used_ > 0 && std::memcmp(palettes_[used_ - 1].entries, dac.entries(), sizeof(Palette)) == 0)
        return palettes_[used_ - 1];
    if (next_row_ == 0) used_ = 0;
    std::memcpy(palettes_[used_].entries, dac.entries(), sizeof(Palette));
    return palettes_[used_++];
}

void ScanOut::take_rows(int end, const ScanSource &s, bool graphics) {
    if (end <= next_row_) return;
    if (!graphics) {
        spoiled_ = true;
        next_row_ = end;
        return;
    }
    const Palette &palette = palette_now(s.dac);
    const uint8_t mask = s.dac.mask();
    const uint8_t border = (uint8_t)(s.border & mask);
    for (int y = next_row_; y < end; y++) {
        rows_.palette[y] = palette.entries;
        rows_.border[y] = border;
    }
    if (next_row_ > 0 && border != rows_.border[0]) borders_differ_ = true;
    uint8_t *dst = pixels_.data() + (size_t)next_row_ * kWidth;
    const uint8_t *src = s.memory + (size_t)next_row_ * kWidth;
    const size_t n = (size_t)(end - next_row_) * kWidth;
    VideoMemoryRead read;
    if (mask == 0xFF) {
        std::memcpy(dst, src, n);
    } else {
        for (size_t i = 0; i < n; i++) dst[i] = (uint8_t)(src[i] & mask);
    }
    next_row_ = end;
}

Picture ScanOut::picture() const {
    Picture p{pixels_.data(), rows_.palette[0], rows_.border[0]};
    if (used_ > 1 || borders_differ_) p.rows = &rows_;
    return p;
}

}  // namespace vga
