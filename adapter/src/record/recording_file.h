// The file a recording is written to. It is written beside its final name
// and moved into place only when complete, so a reader never finds half a
// recording there, and two runs recording to one name leave one whole
// recording (the last to finish). A place that is not an ordinary file (a
// device, a pipe) is written directly.
//
// Every failure is one line on stderr, said once; after it the file is
// gone and every write is refused, so the recorder carries on quietly and
// the run goes on without a recording.
#ifndef VGA_RECORD_RECORDING_FILE_H
#define VGA_RECORD_RECORDING_FILE_H

#include <sys/types.h>

#include <cstddef>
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

    // All of it, or false (the failure reported). Safe to call after one.
    bool write(const void *data, size_t size);
    // An absolute position, for containers that go back to fill in sizes.
    // Returns the new position, or -1 with errno set (a pipe cannot).
    off_t seek(off_t offset, int whence);

    // Completes the recording: closed, then moved to its final name.
    bool commit();
    // Reports `why` once and removes what was written.
    void fail(const std::string &why);

private:
    void remove_partial();

    std::string path_;      // the name the recording is for
    std::string partial_;   // the name it is written under, or "" when direct
    std::string path_for_rename_;   // where it goes when complete (a link's target)
    int fd_ = -1;
    bool failed_ = false;
};

}  // namespace vga

#endif
