// Takes the refreshes whose picture changed and keeps them in a file.
//
// Each recording format is a file of its own with a line in the table of
// recorder_table.cpp, found by the recording file name's extension. The
// adapter calls a recorder from one thread at a time, the recording's own
// (core/recording_thread.h), with the pictures of the refreshes in order;
// a format needs no thread of its own, nor a lock.
#ifndef VGA_RECORD_RECORDER_H
#define VGA_RECORD_RECORDER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/picture.h"

namespace vga {

class Recorder {
public:
    virtual ~Recorder() = default;
    // A changed picture, first shown at emulated time `t` (in dots), with
    // what changed since the picture given before (all of it when
    // `picture.changes` is null). A format whose frames have one palette
    // records a picture whose rows have palettes of their own with
    // `picture.dac`.
    virtual void frame(const Picture &picture, uint64_t t) = 0;
    // The last picture stopped being shown at `t` (mode left): the time
    // until the next frame is not part of the recording.
    virtual void pause(uint64_t t) = 0;
    // Completes the file. Nothing is recorded after it. True when the
    // recording is whole at its name (a failure has been reported).
    virtual bool finish(uint64_t t) = 0;
    // As a signal handler that ends the process completes it (every
    // recording file open is completed so, record/recording_file.h): at its
    // name with what was written whole so far, or, for a format that cannot
    // be completed so, no file left. Async-signal-safe; nothing is recorded
    // after it.
    virtual void emergency_finish() noexcept {}
};

struct RecordOptions {
    // GIF: one frame per changed refresh (delays of 1 and 2 hundredths)
    // instead of frames of at least 2 hundredths.
    bool exact_rate = false;
    // When the recording began, in dots: a recording with no frame is one
    // black frame from here to its end.
    uint64_t start = 0;
};

struct RecordingFormat {
    const char *name;      // the file name's extension, without the dot
    // "" when this build can record it, else why not (checked at start).
    std::string (*missing)();
    // The recorder for `path`. A file that cannot be written is reported by
    // the recorder, once, and the run goes on without a recording.
    std::unique_ptr<Recorder> (*open)(const std::string &path, const RecordOptions &options);
};

// Every format this adapter knows, whether or not this build records it.
const std::vector<RecordingFormat> &recording_formats();
const RecordingFormat *find_recording_format(const std::string &name);
// "gif, mp4, ...": for messages.
std::string recording_format_names();
// The extension of a file name, lower-cased, without the dot ("" if none).
std::string extension_of(const std::string &path);

// Finds the format of `path`'s extension, or `unnamed` when the name has
// none (/dev/stdout, say): null with a one-line reason in `error` when no
// format is called so or this build cannot record it.
const RecordingFormat *recording_format_for(const std::string &path, const std::string &unnamed,
                                            std::string &error);

std::string video_missing();   // FFmpeg's formats: the video module loads
std::unique_ptr<Recorder> open_gif_recorder(const std::string &path, const RecordOptions &options);
std::unique_ptr<Recorder> open_mp4_recorder(const std::string &path, const RecordOptions &options);
std::unique_ptr<Recorder> open_webm_recorder(const std::string &path, const RecordOptions &options);
std::unique_ptr<Recorder> open_mkv_recorder(const std::string &path, const RecordOptions &options);
std::unique_ptr<Recorder> open_apng_recorder(const std::string &path, const RecordOptions &options);

}  // namespace vga

#endif
