#include "pacing/run_queue_watch.h"

namespace vga {

bool RunQueueWatch::look_at_wait(uint64_t t) {
    waits_++;
    if (watching(t)) {
        if (watch_left_ > 0) watch_left_--;
        return true;
    }
    return from_figure_ < 0 || waits_ - last_look_wait_ >= kQuietEvery;
}

// What the host took is measured over spans of at most kQuietEvery waits:
// growth spread thinner than that is a quiet host's.
void RunQueueWatch::looked(int64_t figure, uint64_t t) {
    last_look_wait_ = waits_;
    if (from_figure_ < 0 || figure < from_figure_) {
        from_figure_ = figure;
        from_wait_ = waits_;
        return;
    }
    const bool taking = figure - from_figure_ >= kTakingNs;
    if (taking) watch_from(t);
    if (taking || waits_ - from_wait_ >= kQuietEvery) {
        from_figure_ = figure;
        from_wait_ = waits_;
    }
}

}  // namespace vga
