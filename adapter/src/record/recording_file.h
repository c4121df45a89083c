// The file a recording is written to. It is written beside its final name
// and moved into place only when complete, so a reader never finds half a
// recording there, and two runs recording to one name leave one whole
// recording (the last to finish). A place that is not an ordinary file (a
// device, a pipe) is written directly.
//
// Every failure is one line on stderr, said once; after it the file is
// gone and every write is refused, so the recorder carries on quietly and
// the run goes on without a recording. Writing never raises a signal: a
// file size limit (SIGXFSZ) or a reader that went away (SIGPIPE) is a
// failure like a full device.
//
// Bytes gather in memory and reach the file at whole(), where the recorder
// says a whole piece (a frame) is written, or when they grow large. The
// file's length at the last whole() is kept, so that a signal that ends the
// process can complete the recording from its handler (complete_in_haste):
// cut what follows, add the format's last bytes, move it to its name.
#ifndef VGA_RECORD_RECORDING_FILE_H
#define VGA_RECORD_RECORDING_FILE_H

#include <limits.h>
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vga {

class RecordingFile {
public:
    explicit RecordingFile(std::string path);
    ~RecordingFile();   // not committed: the partial file is removed
    RecordingFile(const RecordingFile &) = delete;
    RecordingFile &operator=(const RecordingFile &) = delete;

    bool ok() const { return fd_.load() >= 0; }
    const std::string &path() const { return path_; }

    // All of it, or false (the failure reported). Safe to call after one.
    bool write(const void *data, size_t size);
    // What was written so far ends a whole piece: it reaches the file, and
    // the file as it now stands can be completed in haste.
    bool whole();
    // An absolute position, for containers that go back to fill in sizes.
    // Returns the new position, or -1 with errno set (a pipe cannot).
    off_t seek(off_t offset, int whence);

    // Completes the recording: closed, then moved to its final name.
    bool commit();
    // Reports `why` once and removes what was written.
    void fail(const std::string &why);

    // From a signal handler that ends the process (async-signal-safe): the
    // file cut after the last whole piece, `tail` written after it (or, with
    // no whole piece yet, `empty` in place of everything), and moved to its
    // name. Nothing is written after it.
    void complete_in_haste(const std::string &tail, const std::string &empty) noexcept;
    // The same for a format that cannot be completed so: no partial file.
    void abandon_in_haste() noexcept;

private:
    void remove_partial();
    bool flush();
    // Noted for a handler: fixed copies, never changed while it may read them.
    void note_for_haste(int fd, const std::string &partial, const std::string &final_name);

    std::string path_;      // the name the recording is for
    std::string partial_;   // the name it is written under, or "" when direct
    std::string path_for_rename_;   // where it goes when complete (a link's target)
    std::atomic<int> fd_{-1};
    bool failed_ = false;
    std::string gathered_;   // written, not yet in the file
    int64_t written_ = 0;    // where the next byte goes in the file

    std::atomic<int> haste_fd_{-1};
    std::atomic<bool> haste_done_{false};
    std::atomic<int64_t> whole_end_{-1};   // the file's length at the last whole(); -1: none yet
    bool regular_ = false;
    char haste_partial_[PATH_MAX] = "";   // "" when written directly
    char haste_final_[PATH_MAX] = "";
};

}  // namespace vga

#endif
