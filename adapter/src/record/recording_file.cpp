#include "record/recording_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vga {

namespace {

// A name in the same directory (so the final rename is atomic), hidden, and
// unlikely to be anyone else's.
std::string partial_name(const std::string &path, int attempt) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return dir + "." + base + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".part";
}

}  // namespace

RecordingFile::RecordingFile(std::string path) : path_(std::move(path)) {
    struct stat st;
    std::string target = path_;
    if (stat(path_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            fail(std::strerror(EISDIR));
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            // A device or a pipe: no partial file can stand in for it.
            fd_ = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd_ < 0) fail(std::strerror(errno));
            return;
        }
        // A link to a recording is left a link: the file it names is replaced.
        char resolved[PATH_MAX];
        struct stat lst;
        if (lstat(path_.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode) && realpath(path_.c_str(), resolved))
            target = resolved;
    }
    // Created with 0666 so the umask decides, as for any file a program makes.
    for (int attempt = 0; attempt < 100; attempt++) {
        const std::string name = partial_name(target, attempt);
        fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            partial_ = name;
            path_for_rename_ = target;
            return;
        }
        if (errno != EEXIST) break;
    }
    fail(std::strerror(errno));
}

RecordingFile::~RecordingFile() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    remove_partial();
}

bool RecordingFile::write(const void *data, size_t size) {
    const char *p = static_cast<const char *>(data);
    while (size > 0 && fd_ >= 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(std::strerror(errno));
            return false;
        }
        p += n;
        size -= (size_t)n;
    }
    return fd_ >= 0;
}

off_t RecordingFile::seek(off_t offset, int whence) {
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    return lseek(fd_, offset, whence);
}

bool RecordingFile::commit() {
    if (fd_ < 0) return false;
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) {
        fail(std::strerror(errno));
        return false;
    }
    if (partial_.empty()) return true;
    if (rename(partial_.c_str(), path_for_rename_.c_str()) != 0) {
        fail(std::strerror(errno));
        return false;
    }
    partial_.clear();
    return true;
}

void RecordingFile::fail(const std::string &why) {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    remove_partial();
    if (failed_) return;
    failed_ = true;
    std::fprintf(stderr, "vga: cannot record to %s: %s; the run goes on without a recording\n", path_.c_str(),
                 why.c_str());
}

void RecordingFile::remove_partial() {
    if (!partial_.empty()) unlink(partial_.c_str());
    partial_.clear();
}

}  // namespace vga
