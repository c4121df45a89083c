#include "host/latest_frame.h"

#include <cstring>

namespace vga {

bool LatestFrame::put(const Picture &p) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::memcpy(pending_->pixels.data(), p.pixels, kPixels);
    std::memcpy(pending_->dac, p.dac, sizeof pending_->dac);
    pending_->border = p.border;
    const bool was_empty = !full_;
    if (!was_empty) dropped_++;
    full_ = true;
    return was_empty;
}

bool LatestFrame::take(std::unique_ptr<FrameCopy> &frame) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!full_) return false;
    if (!frame) frame = std::make_unique<FrameCopy>();
    std::swap(frame, pending_);
    full_ = false;
    return true;
}

uint64_t LatestFrame::dropped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

}  // namespace vga
