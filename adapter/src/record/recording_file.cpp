#include "record/recording_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "os/signals_held_back.h"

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
            else note_for_haste(fd_, "", path_);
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
            note_for_haste(fd_, partial_, path_for_rename_);
            return;
        }
        if (errno != EEXIST) break;
    }
    fail(std::strerror(errno));
}

void RecordingFile::note_for_haste(int fd, const std::string &partial, const std::string &final_name) {
    struct stat st;
    regular_ = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool fits = partial.size() < sizeof haste_partial_ && final_name.size() < sizeof haste_final_;
    if (!fits) return;   // no completion in haste for names that long
    std::memcpy(haste_partial_, partial.c_str(), partial.size() + 1);
    std::memcpy(haste_final_, final_name.c_str(), final_name.size() + 1);
    haste_fd_.store(fd);
}

RecordingFile::~RecordingFile() {
    haste_fd_.store(-1);
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    remove_partial();
}

bool RecordingFile::write(const void *data, size_t size) {
    if (fd_ < 0) return false;
    gathered_.append(static_cast<const char *>(data), size);
    // Far more than a frame: to the file now, though not yet whole.
    if (gathered_.size() >= (1u << 20)) return flush();
    return true;
}

bool RecordingFile::flush() {
    if (haste_done_.load()) {   // completed by a handler: the file stays as it is
        gathered_.clear();
        return true;
    }
    const char *p = gathered_.data();
    size_t size = gathered_.size();
    SignalsHeldBack quiet;
    while (size > 0 && fd_ >= 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            quiet.drop_raised();
            gathered_.clear();
            fail(std::strerror(errno));
            return false;
        }
        p += n;
        size -= (size_t)n;
        written_ += n;
    }
    gathered_.clear();
    return fd_ >= 0;
}

bool RecordingFile::whole() {
    if (!flush()) return false;
    whole_end_.store(written_);
    return true;
}

off_t RecordingFile::seek(off_t offset, int whence) {
    if (fd_ < 0 || !flush()) {
        errno = EBADF;
        return -1;
    }
    const off_t at = lseek(fd_, offset, whence);
    if (at >= 0) written_ = at;
    return at;
}

bool RecordingFile::commit() {
    if (fd_ < 0 || !flush()) return false;
    haste_fd_.store(-1);
    const int fd = fd_;
    fd_ = -1;
    if (haste_done_.load()) {   // already moved to its name by a handler
        close(fd);
        partial_.clear();
        return true;
    }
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
    haste_fd_.store(-1);
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    remove_partial();
    if (failed_) return;
    failed_ = true;
    std::fprintf(stderr, "vga: cannot record to %s: %s; the run goes on without a recording\n", path_.c_str(),
                 why.c_str());
}

void RecordingFile::complete_in_haste(const std::string &tail, const std::string &empty) noexcept {
    const int fd = haste_fd_.exchange(-1);
    if (fd < 0) return;
    haste_done_.store(true);
    const int saved_errno = errno;
    // No SIGXFSZ from here either: a file cut back under its limit takes
    // its last bytes, and one at the limit keeps what it has.
    sigset_t quiet, before;
    sigemptyset(&quiet);
    sigaddset(&quiet, SIGXFSZ);
    sigaddset(&quiet, SIGPIPE);
    sigprocmask(SIG_BLOCK, &quiet, &before);
    const int64_t end = whole_end_.load();
    const std::string &last = end < 0 ? empty : tail;
    if (regular_) {
        const off_t at = end < 0 ? 0 : (off_t)end;
        (void)!ftruncate(fd, at);
        (void)!pwrite(fd, last.data(), last.size(), at);
    } else {
        (void)!::write(fd, last.data(), last.size());
    }
    if (haste_partial_[0]) rename(haste_partial_, haste_final_);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = saved_errno;
}

void RecordingFile::abandon_in_haste() noexcept {
    if (haste_fd_.exchange(-1) < 0) return;
    haste_done_.store(true);
    if (haste_partial_[0]) unlink(haste_partial_);
}

void RecordingFile::remove_partial() {
    if (!partial_.empty() && !haste_done_.load()) unlink(partial_.c_str());
    partial_.clear();
}

}  // namespace vga
