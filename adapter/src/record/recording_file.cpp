#include "record/recording_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "os/signals_held_back.h"

namespace vga {

namespace {

// What a handler may find: every recording file from its construction to
// its destruction. A destructor that takes its file out waits for a sweep
// that may be using it (a sweep by a handler ends the process after it).
constexpr int kSlots = 16;
std::atomic<RecordingFile *> g_files[kSlots];
std::atomic<int> g_sweeping{0};
std::atomic<void (*)() noexcept> g_other_sweep{nullptr};

constexpr int kHasteCut = 1;   // haste_ending_: cut after the last whole piece

void nap_ms(long ms) noexcept {
    const timespec t{0, ms * 1000 * 1000};
    nanosleep(&t, nullptr);
}

int this_thread_id() noexcept { return (int)gettid(); }

void register_file(RecordingFile *f) {
    for (std::atomic<RecordingFile *> &slot : g_files) {
        RecordingFile *none = nullptr;
        if (slot.compare_exchange_strong(none, f)) return;
    }
    // More recordings open at once than slots: this one is not completed by
    // a handler (it is removed at exit as any unfinished one).
}

void unregister_file(RecordingFile *f) {
    for (std::atomic<RecordingFile *> &slot : g_files) {
        RecordingFile *mine = f;
        if (slot.compare_exchange_strong(mine, nullptr)) break;
    }
    while (g_sweeping.load() > 0) nap_ms(1);
}

std::string directory_of(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A name in the same directory (so the final rename is atomic), hidden, and
// unlikely to be anyone else's; the recording's own name cut short where
// the whole would pass the longest name a directory takes.
std::string partial_name(const std::string &path, int attempt) {
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string suffix = "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".part";
    const size_t room = NAME_MAX - 1 - suffix.size();
    if (base.size() > room) base.resize(room);
    return dir + "." + base + suffix;
}

// The place a link names, followed through every link on the way, whether
// or not it exists yet: a link to a recording stays a link.
bool follow_links(const std::string &path, std::string &place, std::string &why) {
    std::string p = path;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            place = p;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t n = readlink(p.c_str(), link, sizeof link - 1);
        if (n < 0) {
            why = std::strerror(errno);
            return false;
        }
        const std::string to(link, (size_t)n);
        p = to[0] == '/' ? to : directory_of(p) + "/" + to;
    }
    why = std::string("its symbolic links never reach a file (") + std::strerror(ELOOP) + ")";
    return false;
}

// Gives the complete file its name (async-signal-safe: a handler runs it
// too). An unnamed file is linked in through /proc, under the name beside
// first where one stands at its name already, so that it replaces it in
// one step.
bool give_name(const char *fd_name, const char *partial, const char *final_name) noexcept {
    if (fd_name[0]) {
        if (linkat(AT_FDCWD, fd_name, AT_FDCWD, final_name, AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) return false;
        if (linkat(AT_FDCWD, fd_name, AT_FDCWD, partial, AT_SYMLINK_FOLLOW) != 0) {
            if (errno != EEXIST) return false;
            unlink(partial);   // this process's name, left by one of the same number before
            if (linkat(AT_FDCWD, fd_name, AT_FDCWD, partial, AT_SYMLINK_FOLLOW) != 0) return false;
        }
    }
    if (rename(partial, final_name) == 0) return true;
    const int e = errno;
    if (fd_name[0]) unlink(partial);
    errno = e;
    return false;
}

}  // namespace

RecordingFile::RecordingFile(std::string path) : path_(std::move(path)) {
    register_file(this);
    struct stat st;
    if (stat(path_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            fail(std::strerror(EISDIR));
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            // A device or a FIFO (or /proc/self/fd/N of a pipe): no file
            // beside it can stand in for it.
            target_ = path_;
            open_directly(path_);
            return;
        }
        // A file, perhaps through links: the file itself is replaced.
        char resolved[PATH_MAX];
        target_ = realpath(path_.c_str(), resolved) ? std::string(resolved) : path_;
    } else {
        // Nothing there yet, or a link to where nothing is yet: made there.
        std::string why;
        if (!follow_links(path_, target_, why)) {
            fail(why);
            return;
        }
    }
    if (!open_unnamed(directory_of(target_))) open_beside(target_);
}

// Created with 0666 so the umask decides, as for any file a program makes.
bool RecordingFile::open_unnamed(const std::string &dir) {
    const int fd = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return false;   // not on this file system, or no file can be made there: said below
    char fd_name[sizeof haste_fd_name_];
    std::snprintf(fd_name, sizeof fd_name, "/proc/self/fd/%d", fd);
    if (access(fd_name, F_OK) != 0) {   // no /proc to link it in through
        close(fd);
        return false;
    }
    std::memcpy(haste_fd_name_, fd_name, sizeof fd_name);
    fd_ = fd;
    unnamed_ = true;
    arm_haste(fd, partial_name(target_, 0), target_);
    return true;
}

bool RecordingFile::open_beside(const std::string &target) {
    for (int attempt = 0; attempt < 100; attempt++) {
        const std::string name = partial_name(target, attempt);
        fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            partial_ = name;
            arm_haste(fd_, partial_, target_);
            return true;
        }
        if (errno != EEXIST) break;
    }
    // Where the directory is there, the file at the name may well be
    // writable: the cause is that no file can be made beside it.
    const int e = errno;
    const std::string dir = directory_of(target);
    struct stat st;
    if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        fail("no file can be made in " + dir + ", where the recording is written before it takes its name: " +
             std::strerror(e));
    else
        fail(std::strerror(e));
    return false;
}

// Opened without blocking: a FIFO with no reader would hold open() for
// ever. A reader has a second to come.
void RecordingFile::open_directly(const std::string &place) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        fd_ = open(place.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ >= 0) break;
        struct stat st;
        const bool fifo = stat(place.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
        if (errno == ENXIO && fifo && std::chrono::steady_clock::now() < until) {
            nap_ms(10);
            continue;
        }
        fail(errno == ENXIO && fifo ? std::string("a FIFO that nothing reads (no reader came within a second)")
                                    : std::string(std::strerror(errno)));
        return;
    }
    // From here on it is written as any pipe: a slow reader holds the writes.
    const int flags = fcntl(fd_, F_GETFL);
    if (flags >= 0) fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    arm_haste(fd_, "", place);
}

void RecordingFile::arm_haste(int fd, const std::string &partial, const std::string &final_name) {
    struct stat st;
    regular_ = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const bool fits = partial.size() < sizeof haste_partial_ && final_name.size() < sizeof haste_final_;
    if (!fits) return;   // no completion in haste for names that long
    std::memcpy(haste_partial_, partial.c_str(), partial.size() + 1);
    std::memcpy(haste_final_, final_name.c_str(), final_name.size() + 1);
    haste_fd_ = fd;
    haste_.store(kArmed);
}

void RecordingFile::complete_in_haste_with(const std::string &tail, const std::string &empty) {
    haste_tail_ = tail;
    haste_empty_ = empty;
    haste_has_empty_ = true;
    haste_ending_.store(kHasteCut);
}

void RecordingFile::complete_in_haste_as_cut() { haste_ending_.store(kHasteCut); }

RecordingFile::~RecordingFile() {
    take_from_handler();
    unregister_file(this);
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    remove_partial();
}

bool RecordingFile::take_from_handler() {
    int state = kArmed;
    if (haste_.compare_exchange_strong(state, kDisarmed)) return true;
    if (state != kTaken && state != kDone) return true;
    // A handler on another thread is completing it, and ends the process
    // when it has (a test's own call returns).
    while (haste_.load() == kTaken) nap_ms(1);
    return false;
}

bool RecordingFile::write(const void *data, size_t size) {
    if (fd_ < 0) return false;
    gathered_.append(static_cast<const char *>(data), size);
    // Far more than a frame: to the file now, though not yet whole.
    if (gathered_.size() >= (1u << 20)) return flush();
    return true;
}

bool RecordingFile::flush() {
    // A handler waits for a write in the file to end before it cuts the
    // file; a write that finds the file taken by one is not made.
    writer_tid_.store(this_thread_id());
    writing_.store(true);
    const int state = haste_.load();
    if (state == kTaken || state == kDone) {   // completed by a handler: the file stays as it is
        writing_.store(false);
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
            const int e = errno;
            writing_.store(false);
            quiet.drop_raised();
            gathered_.clear();
            fail(std::strerror(e));
            return false;
        }
        p += n;
        size -= (size_t)n;
        written_ += n;
    }
    writing_.store(false);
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
    const int fd = fd_;
    if (!take_from_handler()) {   // already given its name by a handler
        close(fd);
        fd_ = -1;
        partial_.clear();
        return true;
    }
    if (unnamed_) {
        // Linked in while it is open: /proc names it by its descriptor.
        const std::string beside = partial_name(target_, 0);
        const bool named = give_name(haste_fd_name_, beside.c_str(), target_.c_str());
        const int e = errno;
        fd_ = -1;
        close(fd);
        if (!named) {
            fail(std::string("cannot give it its name: ") + std::strerror(e));
            return false;
        }
        return true;
    }
    fd_ = -1;
    if (close(fd) != 0 && errno != EINTR) {
        fail(std::strerror(errno));
        return false;
    }
    if (partial_.empty()) return true;
    if (!give_name("", partial_.c_str(), target_.c_str())) {
        fail(std::strerror(errno));
        return false;
    }
    partial_.clear();
    return true;
}

void RecordingFile::fail(const std::string &why) {
    const bool handler_completed = !take_from_handler();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!handler_completed) remove_partial();
    if (failed_ || handler_completed) return;
    failed_ = true;
    std::fprintf(stderr, "vga: cannot record to %s: %s; the run goes on without a recording\n", path_.c_str(),
                 why.c_str());
}

// Only async-signal-safe calls from here: a handler runs it.
void RecordingFile::complete_in_haste() noexcept {
    int state = kArmed;
    if (!haste_.compare_exchange_strong(state, kTaken)) return;
    const int saved_errno = errno;
    // No SIGXFSZ from here either: a file cut back under its limit takes
    // its last bytes, and one at the limit keeps what it has.
    sigset_t quiet, before;
    sigemptyset(&quiet);
    sigaddset(&quiet, SIGXFSZ);
    sigaddset(&quiet, SIGPIPE);
    sigprocmask(SIG_BLOCK, &quiet, &before);
    // A write the program's thread is making ends first (it makes no more);
    // one this very thread was making when the signal came never will.
    if (writer_tid_.load() != this_thread_id())
        for (int waited = 0; writing_.load() && waited < 200; waited++) nap_ms(1);
    const int64_t end = whole_end_.load();
    const bool cut = haste_ending_.load() == kHasteCut && (end >= 0 || haste_has_empty_);
    if (!cut) {
        // Nothing whole to keep: no file. An unnamed one goes with the
        // process; what went down a pipe cannot be taken back.
        if (haste_partial_[0] && !haste_fd_name_[0]) unlink(haste_partial_);
    } else {
        const std::string &last = end < 0 ? haste_empty_ : haste_tail_;
        if (regular_) {
            const off_t at = end < 0 ? 0 : (off_t)end;
            (void)!ftruncate(haste_fd_, at);
            (void)!pwrite(haste_fd_, last.data(), last.size(), at);
        } else {
            (void)!::write(haste_fd_, last.data(), last.size());
        }
        if (haste_partial_[0]) give_name(haste_fd_name_, haste_partial_, haste_final_);
    }
    haste_.store(kDone);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = saved_errno;
}

void RecordingFile::remove_partial() {
    if (!partial_.empty() && haste_.load() != kDone) unlink(partial_.c_str());
    partial_.clear();
}

void complete_recordings_in_haste() noexcept {
    g_sweeping.fetch_add(1);
    for (std::atomic<RecordingFile *> &slot : g_files)
        if (RecordingFile *f = slot.load()) f->complete_in_haste();
    if (void (*other)() noexcept = g_other_sweep.load()) other();
    g_sweeping.fetch_sub(1);
}

void also_complete_in_haste(void (*sweep)() noexcept) noexcept { g_other_sweep.store(sweep); }

}  // namespace vga
