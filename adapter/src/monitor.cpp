#include "monitor.h"

#include <cstring>

namespace vga {

bool Monitor::same_as_last(const Picture &p) const {
    return have_last_ && p.border == border_ && std::memcmp(p.dac, dac_, sizeof dac_) == 0 &&
           std::memcmp(p.pixels, pixels_.data(), kPixels) == 0;
}

void Monitor::refresh(const Picture &now, uint64_t t) {
    if (key_recorder_ && key_recorder_fresh_) {
        key_recorder_fresh_ = false;
        if (same_as_last(now)) key_recorder_->frame(now, t);
    }
    if (same_as_last(now)) return;
    std::memcpy(pixels_.data(), now.pixels, kPixels);
    std::memcpy(dac_, now.dac, sizeof dac_);
    border_ = now.border;
    have_last_ = true;
    presented_++;
    if (display_) display_->show(now);
    if (recorder_) recorder_->frame(now, t);
    if (key_recorder_) key_recorder_->frame(now, t);
}

}  // namespace vga
