#include "core/scan_out.h"

#include <algorithm>
#include <cstring>

#include "core/video_memory_read.h"

namespace vga {

ScanOut::ScanOut() : palettes_(new Palette[kMode13Height + 1]) {}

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
    if (next_row_ == kMode13Height) start_frame(next_frame_);
    const uint64_t begin = refresh_time(frame_);
    if (t < begin) {
        due_ = begin;
        return false;
    }
    const uint64_t rows_begun = (t - begin) / kDotsPerRow + 1;
    const int end = (int)std::min<uint64_t>(rows_begun, kMode13Height);
    const bool direct = end == kMode13Height && whole_as_memory(source);
    take_rows(end, source, source.graphics, !direct);
    shown_ = direct ? source.memory : pixels_.data();
    if (next_row_ < kMode13Height) {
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

// Made whole now, the refresh would show video memory as it stands: the
// mode is graphics, the pel mask takes nothing away, and the rows taken
// before (at the refresh's start, mostly row 0 alone) still hold what video
// memory holds now. Then the copy of the rest would only make the picture
// video memory again, byte for byte, and video memory itself is handed
// over: a refresh scanned at one wake costs a compare of the early rows,
// not a copy of the screen, and the monitor reads video memory while its
// caches are still cold.
bool ScanOut::whole_as_memory(const ScanSource &s) const {
    if (!s.graphics || spoiled_ || s.dac.mask() != 0xFF) return false;
    VideoMemoryRead read;
    return std::memcmp(pixels_.data(), s.memory, (size_t)next_row_ * kMode13Width) == 0;
}

void ScanOut::take_rows(int end, const ScanSource &s, bool graphics, bool copy_pixels) {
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
    if (!copy_pixels) {
        next_row_ = end;
        return;
    }
    uint8_t *dst = pixels_.data() + (size_t)next_row_ * kMode13Width;
    const uint8_t *src = s.memory + (size_t)next_row_ * kMode13Width;
    const size_t n = (size_t)(end - next_row_) * kMode13Width;
    VideoMemoryRead read;
    if (mask == 0xFF) {
        std::memcpy(dst, src, n);
    } else {
        for (size_t i = 0; i < n; i++) dst[i] = (uint8_t)(src[i] & mask);
    }
    next_row_ = end;
}

Picture ScanOut::picture() const {
    Picture p{shown_, rows_.palette[0], rows_.border[0]};
    if (used_ > 1 || borders_differ_) p.rows = &rows_;
    return p;
}

}  // namespace vga
