// The file a recording is written to. It never stands at its name half
// written: it is made unnamed in the directory of its name (O_TMPFILE) and
// linked in only when complete, so a reader never finds half a recording
// there, and a process killed by anything, SIGKILL included, leaves no
// file behind. Where the file system cannot make an unnamed file, it is
// written beside its name as `.NAME.PID-N.part` (a shorter NAME when the
// whole would pass the 255 bytes a name may have) and moved there at the
// end. Two runs recording to one name leave one whole recording (the last
// to finish).
//
// A link to a recording stays a link: the file it names (followed through
// links, made where it does not exist yet) is the one written. A place that
// is not an ordinary file (a device, a FIFO) is written directly; a FIFO is
// opened without blocking, and one nothing reads within a second is a
// failure.
//
// Every failure is one line on stderr, said once, naming the cause; after
// it the file is gone and every write is refused, so the recorder carries
// on quietly and the run goes on without a recording. Writing never raises
// a signal: a file size limit (SIGXFSZ) or a reader that went away
// (SIGPIPE) is a failure like a full device.
//
// Bytes gather in memory and reach the file at whole(), where the recorder
// says a whole piece (a frame, a fragment) is written, or when they grow
// large. The file's length at the last whole() is kept, so that a signal
// that ends the process can complete the recording from its handler: every
// recording file open in the process is registered from its construction
// to its destruction, and complete_recordings_in_haste() cuts each after
// its last whole piece, adds the format's last bytes and gives it its name
// (or, for a format that cannot be completed so, or one with no whole piece
// yet, leaves no file at all).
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

    bool ok() const { return fd_ >= 0; }
    const std::string &path() const { return path_; }

    // How a handler completes this file, said once before the first write;
    // until it is said, a handler leaves no file at all. Here: cut after
    // the last whole piece and `tail` written after it; with no whole piece
    // yet, `empty` in place of everything.
    void complete_in_haste_with(const std::string &tail, const std::string &empty);
    // The file as it stood at the last whole piece is a whole recording as
    // it is (fragments, clusters); with no whole piece yet, no file is left.
    void complete_in_haste_as_cut();

    // All of it, or false (the failure reported). Safe to call after one.
    bool write(const void *data, size_t size);
    // What was written so far ends a whole piece: it reaches the file, and
    // the file as it now stands can be completed in haste.
    bool whole();
    // An absolute position, for containers that go back to fill in sizes.
    // Returns the new position, or -1 with errno set (a pipe cannot).
    off_t seek(off_t offset, int whence);

    // Completes the recording: closed, then given its name.
    bool commit();
    // Reports `why` once and removes what was written.
    void fail(const std::string &why);

    // This file completed as a handler completes it (async-signal-safe).
    // Nothing is written after it; the file is left as the handler left it.
    void complete_in_haste() noexcept;

private:
    enum Haste : int { kUnarmed, kArmed, kTaken, kDone, kDisarmed };

    bool open_unnamed(const std::string &dir);
    bool open_beside(const std::string &target);
    void open_directly(const std::string &place);
    void remove_partial();
    bool flush();
    bool take_from_handler();   // false: a handler has completed the file
    // Noted for a handler: fixed copies, never changed while it may read them.
    void arm_haste(int fd, const std::string &partial, const std::string &final_name);

    std::string path_;      // the name the recording is for
    std::string target_;    // where it goes when complete (a link's target)
    std::string partial_;   // the name it is written under, or "" (unnamed or direct)
    bool unnamed_ = false;  // made with O_TMPFILE: linked in at the end
    int fd_ = -1;
    bool failed_ = false;
    std::string gathered_;   // written, not yet in the file
    int64_t written_ = 0;    // where the next byte goes in the file

    // What a handler reads.
    std::atomic<int> haste_{kUnarmed};
    std::atomic<bool> writing_{false};   // a write of the program's is in the file now
    std::atomic<int> writer_tid_{0};
    std::atomic<int64_t> whole_end_{-1};   // the file's length at the last whole(); -1: none yet
    int haste_fd_ = -1;
    bool regular_ = false;
    std::atomic<int> haste_ending_{0};   // how it is completed: 0 no file left, else cut
    bool haste_has_empty_ = false;   // with none whole, `haste_empty_` is the recording
    std::string haste_tail_, haste_empty_;
    char haste_fd_name_[32] = "";         // "/proc/self/fd/N" of an unnamed file, else ""
    char haste_partial_[PATH_MAX] = "";   // the name beside ("" when written directly)
    char haste_final_[PATH_MAX] = "";
};

// Every recording file of this library still open completed in haste
// (async-signal-safe), then those of another library's sweep if one is
// set (the video module has its own recording files).
void complete_recordings_in_haste() noexcept;
void also_complete_in_haste(void (*sweep)() noexcept) noexcept;

}  // namespace vga

#endif
