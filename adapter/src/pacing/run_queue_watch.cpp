#include "pacing/run_queue_watch.h"

namespace vga {

bool RunQueueWatch::look_at_wait() {
    waits_++;
    if (watch_left_ > 0) {
        watch_left_--;
        return true;
    }
    return from_figure_ < 0 || waits_ - last_look_wait_ >= kQuietEvery;
}

// What the host took is measured over spans of at most kQuietEvery waits:
// growth spread thinner than that is a quiet host's.
void RunQueueWatch::looked(int64_t figure) {
    last_look_wait_ = waits_;
    if (from_figure_ < 0 || figure < from_figure_) {
        from_figure_ = figure;
        from_wait_ = waits_;
        return;
    }
    const bool taking = figure - from_figure_ >= kTakingNs;
    if (taking) watch_left_ = kWatchWaits;
    if (taking || waits_ - from_wait_ >= kQuietEvery) {
        from_figure_ = figure;
        from_wait_ = waits_;
    }
}

}  // namespace vga
