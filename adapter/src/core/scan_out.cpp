#include "core/scan_out.h"

#include <algorithm>
#include <cstring>

#include "core/text_cells.h"
#include "core/video_memory_read.h"

namespace vga {

ScanOut::ScanOut(const BeamTiming &timing) : timing_(timing), palettes_(new Palette[kMode13Height + 1]) {}

void ScanOut::start_frame(uint64_t frame) {
    frame_ = frame;
    next_row_ = 0;
    due_ = timing_.frame_start(frame);
    spoiled_ = false;
    planar_ = false;
    borders_differ_ = false;
    // The palette the last row showed is where the next refresh starts: a
    // DAC left alone costs no copy.
    if (used_ > 1) std::memcpy(&palettes_[0], &palettes_[used_ - 1], sizeof(Palette));
    used_ = std::min(used_, 1);
}

bool ScanOut::step(uint64_t t, const ScanSource &source) {
    if (next_row_ == kMode13Height) start_frame(next_frame_);
    const uint64_t begin = timing_.frame_start(frame_), row = row_dots(frame_);
    if (t < begin) {
        due_ = begin;
        return false;
    }
    const uint64_t rows_begun = (t - begin) / row + 1;
    const int end = (int)std::min<uint64_t>(rows_begun, kMode13Height);
    if (next_row_ == 0) planar_ = source.shown && source.vga && !mode13_layout(*source.vga);
    const bool direct = !planar_ && end == kMode13Height && whole_as_memory(source);
    take_rows(end, source, source.shown, !direct);
    shown_ = planar_ ? planar_pixels_.data() : direct ? source.memory : pixels_.data();
    if (next_row_ < kMode13Height) {
        due_ = begin + (uint64_t)next_row_ * row;
        return false;
    }
    // Whole. Refreshes that passed entirely since are all alike, things as
    // they stand: of those only the newest is scanned.
    const uint64_t now = timing_.frame(t);
    next_frame_ = std::max(frame_ + 1, now > frame_ + 1 ? now - 1 : now);
    due_ = timing_.frame_start(next_frame_);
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
    if (planar_ || !s.shown || spoiled_ || s.dac.mask() != 0xFF) return false;
    VideoMemoryRead read;
    return std::memcmp(pixels_.data(), s.memory, (size_t)next_row_ * kMode13Width) == 0;
}

void ScanOut::take_rows(int end, const ScanSource &s, bool shown, bool copy_pixels) {
    if (end <= next_row_) return;
    if (!shown) {
        spoiled_ = true;
        next_row_ = end;
        return;
    }
    const Palette &palette = palette_now(s.dac);
    const uint8_t mask = s.dac.mask();
    const uint8_t border = (uint8_t)(s.border & mask);
    if (planar_) {
        take_planar_rows(end, s, palette.entries, border);
        next_row_ = end;
        return;
    }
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

// The lines of the picture keep pace with the beam's rows: row y of the
// beam's 200 brings the displayed lines up to (y + 1) / 200 of them. The
// palette and border of each picture row are those of the beam's row it
// was scanned in.
void ScanOut::take_planar_rows(int end, const ScanSource &s, const Rgb6 *palette, uint8_t border) {
    if (next_row_ == 0) {
        planar_scan_.begin(*s.vga, s.start, frame_);
        const ScanGeometry &g = planar_scan_.geometry();
        // Never less than mode 0x13's: a consumer that still takes every
        // picture for 320x200 reads within it whatever the registers say.
        planar_pixels_.resize(std::max((size_t)g.width * (size_t)g.height, (size_t)kMode13Pixels));
    }
    const ScanGeometry &g = planar_scan_.geometry();
    const int first_row = planar_scan_.next_line() / g.lines_per_row;
    VideoMemoryRead read;
    planar_scan_.scan_to((int)((int64_t)end * g.lines / kMode13Height), *s.vga, s.dac.mask(), planar_pixels_.data());
    const int last_row = std::min(g.height, (planar_scan_.next_line() + g.lines_per_row - 1) / g.lines_per_row);
    // A text mode's characters as they stand when its picture is whole.
    if (g.text && end == kMode13Height) {
        if (!text_) text_ = std::make_unique<TextScreen>();
        read_text_screen(*s.vga, s.start, s.dac, frame_, *text_);
    }
    if (first_row > 0 && border != rows_.border[0]) borders_differ_ = true;
    for (int y = first_row; y < last_row; y++) {
        rows_.palette[y] = palette;
        rows_.border[y] = border;
    }
}

Picture ScanOut::picture() const {
    Picture p{shown_, rows_.palette[0], rows_.border[0]};
    if (used_ > 1 || borders_differ_) p.rows = &rows_;
    if (planar_) {
        const ScanGeometry &g = planar_scan_.geometry();
        p.format.width = g.width;
        p.format.height = g.height;
        p.format.pixel_shape = g.pixel_shape();
        if (g.text) p.text = text_.get();
    }
    p.format.refresh_hz = timing_.shape(timing_.frame_start(frame_)).refresh_hz();
    return p;
}

}  // namespace vga
