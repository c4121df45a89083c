#include "core/monitor.h"

#include <cstring>

#include "core/video_memory_read.h"

namespace vga {

namespace {

bool same_palette(const Rgb6 *a, const Rgb6 *b) { return a == b || std::memcmp(a, b, 256 * sizeof(Rgb6)) == 0; }

}  // namespace

PictureChanges find_changes(const Picture &before, const Picture &now) {
    // Another mode's picture is new everywhere.
    if (before.format != now.format) return PictureChanges::everything(now.format);
    // One palette for both (the usual case): compared once, not per row.
    if (before.one_palette() && now.one_palette() && !same_palette(before.dac, now.dac))
        return PictureChanges::everything(now.format);
    const int width = now.width(), height = now.height();
    const bool per_row = !before.one_palette() || !now.one_palette();
    PictureChanges c(width, height);
    for (int y = 0; y < height; y++) {
        if (per_row && !same_palette(before.palette(y), now.palette(y))) {
            c.mark_row(y);
            continue;
        }
        const uint8_t *a = before.row_pixels(y), *b = now.row_pixels(y);
        if (std::memcmp(a, b, (size_t)width) == 0) continue;
        // `now` may be video memory, stored into meanwhile: the row may be
        // alike again by the time its ends are sought, so the search keeps
        // within it (and marks nothing when it found no difference).
        int x0 = 0, x1 = width;
        while (x0 < width && a[x0] == b[x0]) x0++;
        while (x1 > x0 && a[x1 - 1] == b[x1 - 1]) x1--;
        c.mark(y, x0, x1);
    }
    return c;
}

bool border_changed(const Picture &before, const Picture &now) {
    if (before.one_palette() && now.one_palette()) return before.border != now.border;
    if (before.format != now.format) return true;
    for (int y = 0; y < now.height(); y++)
        if (before.border_of(y) != now.border_of(y)) return true;
    return false;
}

void Monitor::refresh(const Picture &now, uint64_t t) {
    PictureChanges changes = PictureChanges::everything(now.format);
    bool same = false;
    {
        // The pixels of `now` may be video memory itself (scan_out.h),
        // which the program's threads store into as they like while they
        // are compared and copied here. A store after the compare is not
        // lost: the last picture still differs from video memory there, so
        // the next refresh's compare names it. A store between the compare
        // and the copy, into columns the compare named, is copied and
        // reported with them; into columns it did not name, it is left for
        // the next refresh likewise. So the last picture is always the one
        // before with the reported columns replaced, which is all a
        // consumer keeps in step with; it may be torn, as a picture the
        // beam copies while the program stores may be.
        VideoMemoryRead read;
        if (have_last_) {
            const Picture last = last_.picture();
            changes = find_changes(last, now);
            same = !changes.any() && !border_changed(last, now);
        }
        // The last picture takes what changed: a program that moves a
        // sprite costs a copy of the sprite's rows, not of the screen.
        if (!same || hand_over_next_) {
            if (have_last_) last_.assign_changed(now, changes);
            else last_.assign(now);
        }
    }
    // A recording that has just started takes this refresh whatever it
    // holds, and all of it is new to it.
    Recorder *fresh = key_recorder_ && key_recorder_fresh_ ? key_recorder_ : nullptr;
    key_recorder_fresh_ = false;
    if (same && !hand_over_next_) {
        if (fresh) {
            Picture whole = last_.picture();
            whole.changes = nullptr;
            fresh->frame(whole, t);
        }
        return;
    }
    hand_over_next_ = false;
    have_last_ = true;
    presented_++;
    Picture handed = last_.picture();
    handed.changes = &changes;
    if (display_) display_->show(handed);
    if (recorder_) recorder_->frame(handed, t);
    if (key_recorder_) {
        if (fresh) handed.changes = nullptr;
        key_recorder_->frame(handed, t);
    }
}

}  // namespace vga
