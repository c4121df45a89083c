// Encoding off the program's thread. A recorder of any format is put behind
// a thread of its own: the program's thread copies each picture into one of
// a few pooled buffers and queues it with its time, and the recording
// thread hands the queue to the format's recorder in order (frames, pauses,
// the finish), so a frame that takes the encoder longer than a refresh
// (WebM's, a key frame's) is not the program's time. The format's recorder
// knows nothing of it: it is called as before, from one thread at a time,
// with the same pictures and the same times.
//
// The queue is bounded. When every buffer is taken, what happens depends on
// the clock:
//   - Drop (the real clock, where time runs on whether the encoder keeps up
//     or not): the newest frame still waiting is replaced by the new one,
//     its changes added to the new one's, and counted as dropped. The
//     program never waits, and the recording always ends with the last
//     picture shown, at its own time.
//   - Wait (the virtual clock, where time stands still while the program
//     waits): the program's thread waits for a buffer, so every frame is
//     recorded, and the file is the same, byte for byte, as one encoded on
//     the program's thread.
//
// A build without threads (the web) encodes on the program's thread, as
// does a run whose thread could not be started (said once), and a recorder
// made to be called on the caller's thread (kOnThisThread).
//
// A signal that ends the process still completes the recording through
// emergency_finish(), which goes straight to the format's recorder: with
// the frames it has written whole, not those still queued.
#ifndef VGA_CORE_RECORDING_THREAD_H
#define VGA_CORE_RECORDING_THREAD_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "contracts/picture.h"
#include "contracts/recorder.h"

namespace vga {

enum class WhenQueueFull { Drop, Wait };

// Enough for the longest frames the encoders take (a VP9 key frame, some
// tens of milliseconds) without a drop; each buffer is made when first
// needed, so an encoder that keeps up costs two or three.
constexpr size_t kQueuedPictures = 8;

class RecordingThread final : public Recorder {
public:
    // `pictures` is at least 2, so that a frame can always be replaced.
    RecordingThread(std::unique_ptr<Recorder> format, WhenQueueFull when_full, size_t pictures = kQueuedPictures);
    // No thread: `format` is called from the caller's, in step with it.
    struct OnThisThread {};
    static constexpr OnThisThread kOnThisThread{};
    RecordingThread(std::unique_ptr<Recorder> format, OnThisThread);
    // Without a finish: the queue is let go and the format's recorder
    // removes its partial file, as it would on its own.
    ~RecordingThread() override;
    RecordingThread(const RecordingThread &) = delete;
    RecordingThread &operator=(const RecordingThread &) = delete;

    void frame(const Picture &picture, uint64_t t) override;
    // Waits for the queue to be encoded up to the pause: a program that
    // left the mode has its recording written whole so far, so a signal
    // that ends it in text mode completes it with every picture.
    void pause(uint64_t t) override;
    // Waits for the queue to be encoded and the file completed.
    bool finish(uint64_t t) override;
    // The same, without waiting: `done` is called with finish's answer on
    // the recording thread once the file is complete (or failed). A later
    // finish(), or the destructor, waits for it.
    void finish_without_waiting(uint64_t t, std::function<void(bool)> done);
    void emergency_finish() noexcept override;

    // Frames replaced in the queue before the encoder took them.
    uint64_t dropped() const;
    // The recording thread runs (false: encoded on the caller's thread).
    bool threaded() const { return thread_.joinable(); }

private:
    struct Item {
        enum Kind { Frame, Pause, Finish } kind;
        size_t buffer;   // Frame: which of buffers_
        uint64_t t;
    };

    void run();
    size_t take_buffer(std::unique_lock<std::mutex> &lock, const Picture &picture);
    void join();

    std::unique_ptr<Recorder> format_;
    const WhenQueueFull when_full_;
    const size_t limit_;

    mutable std::mutex mutex_;
    std::condition_variable work_;   // the recording thread: an item came
    std::condition_variable room_;   // the program's thread: a buffer came back, or the finish is done
    std::deque<Item> queue_;
    std::vector<std::unique_ptr<FrameCopy>> buffers_;
    std::vector<size_t> free_;
    uint64_t dropped_ = 0;
    uint64_t queued_ = 0;     // items queued so far
    uint64_t handled_ = 0;    // of those, the ones the format is done with
    bool finishing_ = false;   // a finish is queued: nothing is taken after it
    bool finished_ = false;    // the format's finish has returned
    bool finish_result_ = false;
    bool quit_ = false;        // let go without a finish
    std::function<void(bool)> on_finished_;
    std::thread thread_;
};

}  // namespace vga

#endif
