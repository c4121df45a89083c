#include "contracts/latest_frame.h"

namespace vga {

bool LatestFrame::put(const Picture &p) {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool was_empty = !full_;
    if (was_empty) pending_->assign(p);
    else {
        pending_->replace(p);
        dropped_++;
    }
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
