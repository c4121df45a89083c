#include "core/recording_thread.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <system_error>

#include "signals/break_signals.h"

namespace vga {

namespace {

// A build for a host without threads (the web without its pthreads).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

}  // namespace

RecordingThread::RecordingThread(std::unique_ptr<Recorder> format, WhenQueueFull when_full, size_t pictures)
    : format_(std::move(format)), when_full_(when_full), limit_(std::max<size_t>(2, pictures)) {
    // Never grown past this: the recording thread reads a buffer while the
    // program's thread makes the next.
    buffers_.reserve(limit_);
    if (!kThreads) return;
    // Breaks and the other signals sent to the process belong to the
    // program's thread; the new thread starts with them blocked.
    const sigset_t mine = process_signals_for_the_program_thread();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &mine, &before);
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error &e) {
        std::fprintf(stderr, "vga: recording on the program's thread: cannot start a thread for it: %s\n", e.what());
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
#if defined(__GLIBC__)
    if (thread_.joinable()) pthread_setname_np(thread_.native_handle(), "vga-record");
#endif
}

RecordingThread::RecordingThread(std::unique_ptr<Recorder> format, OnThisThread)
    : format_(std::move(format)), when_full_(WhenQueueFull::Wait), limit_(0) {}

RecordingThread::~RecordingThread() {
    if (!threaded()) return;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // A finish on its way is let complete; anything else is let go.
        if (finishing_) room_.wait(lock, [this] { return finished_; });
        else quit_ = true;
    }
    work_.notify_one();
    join();
}

void RecordingThread::join() {
    if (thread_.joinable()) thread_.join();
}

void RecordingThread::frame(const Picture &picture, uint64_t t) {
    if (!threaded()) {
        if (!finishing_) format_->frame(picture, t);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (finishing_) return;
    const size_t b = take_buffer(lock, picture);
    queue_.push_back(Item{Item::Frame, b, t});
    queued_++;
    lock.unlock();
    work_.notify_one();
}

// A buffer that holds `picture`, in no one's hands but the caller's. The
// copy is made with the lock let go, so the recording thread can take the
// next item meanwhile.
size_t RecordingThread::take_buffer(std::unique_lock<std::mutex> &lock, const Picture &picture) {
    size_t b;
    bool replacing = false;
    if (free_.empty() && buffers_.size() < limit_) {
        buffers_.push_back(std::make_unique<FrameCopy>());
        b = buffers_.size() - 1;
    } else {
        if (free_.empty() && when_full_ == WhenQueueFull::Drop) {
            // The newest frame still queued gives its buffer up: its changes
            // stay (the new picture's are on top of them), and the new frame
            // takes its place at the end of the queue (a pause waits to be
            // handled, so none stands after it). With two buffers or more one
            // is queued whenever the recording thread holds one.
            const auto newest = std::find_if(queue_.rbegin(), queue_.rend(),
                                             [](const Item &i) { return i.kind == Item::Frame; });
            if (newest != queue_.rend()) {
                b = newest->buffer;
                queue_.erase(std::next(newest).base());
                queued_--;
                dropped_++;
                replacing = true;
            }
        }
        if (!replacing) {
            room_.wait(lock, [this] { return !free_.empty(); });
            b = free_.back();
            free_.pop_back();
        }
    }
    FrameCopy &copy = *buffers_[b];
    lock.unlock();
    if (replacing) {
        copy.replace(picture);
    } else {
        // The buffer's last picture is nobody's business: the changes are
        // the picture's own, whatever size that picture had.
        copy.assign(picture);
        copy.changes = picture.changes ? *picture.changes : PictureChanges::everything(picture.format);
    }
    lock.lock();
    return b;
}

void RecordingThread::pause(uint64_t t) {
    if (!threaded()) {
        if (!finishing_) format_->pause(t);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (finishing_) return;
    queue_.push_back(Item{Item::Pause, 0, t});
    const uint64_t mine = ++queued_;
    work_.notify_one();
    room_.wait(lock, [&] { return handled_ >= mine || quit_; });
}

bool RecordingThread::finish(uint64_t t) {
    if (!threaded()) {
        if (finishing_) return finish_result_;
        finishing_ = true;
        finish_result_ = format_->finish(t);
        finished_ = true;
        return finish_result_;
    }
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!finishing_) {
            finishing_ = true;
            queue_.push_back(Item{Item::Finish, 0, t});
            queued_++;
            work_.notify_one();
        }
        room_.wait(lock, [this] { return finished_; });
    }
    join();
    return finish_result_;
}

void RecordingThread::finish_without_waiting(uint64_t t, std::function<void(bool)> done) {
    if (!threaded()) {
        const bool already = finishing_;
        const bool whole = finish(t);
        if (!already && done) done(whole);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (finishing_) return;
        finishing_ = true;
        on_finished_ = std::move(done);
        queue_.push_back(Item{Item::Finish, 0, t});
        queued_++;
    }
    work_.notify_one();
}

void RecordingThread::emergency_finish() noexcept { format_->emergency_finish(); }

uint64_t RecordingThread::dropped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

void RecordingThread::run() {
    for (;;) {
        Item item;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            if (quit_) return;
            item = queue_.front();
            queue_.pop_front();
        }
        switch (item.kind) {
        case Item::Frame: {
            format_->frame(buffers_[item.buffer]->picture(), item.t);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                free_.push_back(item.buffer);
                handled_++;
            }
            room_.notify_one();
            break;
        }
        case Item::Pause:
            format_->pause(item.t);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                handled_++;
            }
            room_.notify_one();
            break;
        case Item::Finish: {
            const bool whole = format_->finish(item.t);
            if (on_finished_) on_finished_(whole);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                finish_result_ = whole;
                finished_ = true;
                handled_++;
            }
            room_.notify_all();
            return;
        }
        }
    }
}

}  // namespace vga
