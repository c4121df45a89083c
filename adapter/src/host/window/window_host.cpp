#include "host/window/window_host.h"

#include <pthread.h>
#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <system_error>

#include "host/window/server_answers.h"
#include "host/window/window_thread_shared.h"

namespace vga {

namespace {

// Signals the window thread blocks for its whole life. Those whose handlers
// belong on the program's thread: the breaks and the other signals sent to
// the process that end it, the terminal's job-control signals, and the crash
// signals sent from outside (a fault on the window thread itself is still
// the kernel's to deliver there, at once). And SIGPIPE: this thread writes
// to the display server (through libxcb, with plain writev and sendmsg), and
// a write made after the server has gone raises it on this thread. Its
// handler would end the process by it, silently, with the loss never said;
// blocked, the write fails with EPIPE and Xlib takes the connection as lost,
// as it does when it reads the end first. (This thread's few lines on a
// standard error whose reader has gone fail the same way, unseen.) A
// SIGPIPE sent to the process goes to the program's thread.
sigset_t blocked_on_the_window_thread(const WindowOptions &options) {
    sigset_t set = options.program_thread_signals;
    for (int sig : {SIGWINCH, SIGTSTP, SIGCONT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE})
        sigaddset(&set, sig);
    return set;
}

template <class Pred>
bool wait_for(WindowThreadShared &s, std::chrono::milliseconds limit, Pred done) {
    std::unique_lock<std::mutex> lock(s.mutex);
    return s.changed.wait_for(lock, limit, done);
}

// The window thread's answer at start-up, awaited as long as the display
// server answers: SDL waits inside the server's replies with no limit of
// its own, so a server that has stopped (not gone: its socket still takes
// a connection) would hold the program for ever. After a wait of the usual
// start's length the server is asked on a connection of its own; silent,
// it is given up on, some second beyond the normal start. One that answers
// is only slow (a loaded machine, a sanitizer's build): waited for, to a
// limit of half a minute.
template <class Pred>
bool wait_while_the_server_answers(WindowThreadShared &s, Pred done) {
    using std::chrono::milliseconds;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const HostEnvironment &host = s.options.host;
    const bool on_x = !host.x_display.empty() && (host.sdl_videodriver.empty() || host.sdl_videodriver == "x11");
    while (!wait_for(s, milliseconds(700), done)) {
        if (std::chrono::steady_clock::now() >= limit) return false;
        if (on_x && x_server_answers(host.x_display, 400) == ServerAnswer::Silent) return wait_for(s, milliseconds(0), done);
    }
    return true;
}

// Given up on at start-up: the thread stays where it is, inside SDL, and
// holds itself there if it ever comes out (run_window_thread).
void give_up_on(WindowThreadShared &s, std::thread &thread, std::string &error) {
    s.given_up.store(true);
    std::lock_guard<std::mutex> lock(s.mutex);
    error = "the display server stopped answering (" + (s.server.empty() ? std::string("?") : s.server) + ")";
    thread.detach();
}

}  // namespace

WindowHost::WindowHost(std::shared_ptr<WindowThreadShared> shared) : shared_(std::move(shared)) {}

std::unique_ptr<WindowHost> WindowHost::start(const WindowOptions &options, std::string &error) {
    auto shared = std::make_shared<WindowThreadShared>();
    shared->options = options;
    if (!shared->mail.wake.ok()) {
        error = "cannot make the window's wake-up pipe";
        return nullptr;
    }
    std::unique_ptr<WindowHost> host(new WindowHost(shared));
    const sigset_t mine = blocked_on_the_window_thread(options);
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &mine, &before);   // the new thread starts with them blocked
    try {
        host->thread_ = std::thread([shared] { run_window_thread(*shared); });
    } catch (const std::system_error &e) {
        error = std::string("cannot start the window's thread: ") + e.what();
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!host->thread_.joinable()) return nullptr;
    if (!wait_while_the_server_answers(*shared, [&] { return shared->video_answered || shared->mail.lost.load(); })) {
        give_up_on(*shared, host->thread_, error);
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (!shared->video_up || !shared->video_answered) {
        error = shared->error;
        const bool held = !shared->video_answered;   // the server went away under SDL: held there
        lock.unlock();
        if (held) host->thread_.detach();
        else host->thread_.join();
        return nullptr;
    }
    return host;
}

WindowHost::~WindowHost() { stop(); }

bool WindowHost::open_window(std::string &error) {
    WindowThreadShared &s = *shared_;
    shared_->set(&WindowThreadShared::window_asked);
    if (!wait_while_the_server_answers(s, [&] { return s.window_answered || s.ended || s.mail.lost.load(); })) {
        give_up_on(s, thread_, error);
        return false;
    }
    std::unique_lock<std::mutex> lock(s.mutex);
    if (!s.window_answered && s.mail.lost.load()) {   // held inside SDL where it noticed
        error = s.error;
        lock.unlock();
        thread_.detach();
        return false;
    }
    if (!s.window_made) error = s.error.empty() ? "the window's thread has ended" : s.error;
    return s.window_made;
}

void WindowHost::set_shown(bool shown) {
    shared_->mail.want_shown.store(shown);
    shared_->mail.wake.wake();
}

void WindowHost::hand_over(const Picture &picture) {
    if (shared_->mail.picture.put(picture)) shared_->mail.wake.wake();
}

void WindowHost::hand_over_figures(const LiveSnapshot &figures) {
    if (!shared_->mail.overlay_on.load()) return;
    shared_->mail.figures.put(figures);
    shared_->mail.wake.wake();
}

void WindowHost::set_pointer_hidden(bool hidden) {
    shared_->mail.pointer_hidden.store(hidden);
    shared_->mail.wake.wake();
}

void WindowHost::set_paused(bool paused) {
    shared_->mail.paused.store(paused);
    shared_->mail.wake.wake();
}

HostEvents WindowHost::take_events() {
    HostEvents e;
    // SDL tells each key's release: the keys are held down until it does.
    std::vector<WindowKeyEvent> keys;
    shared_->mail.keys.drain_into(keys);
    for (const WindowKeyEvent &k : keys) {
        if (!k.up && !k.shift) {
            e.keys.push_back(k.code);
            continue;
        }
        KeyChange c;
        c.code = k.code, c.up = k.up, c.grey = k.grey, c.after = (uint32_t)e.keys.size();
        e.key_changes.push_back(c);
    }
    e.tells_releases = true;
    shared_->mail.pointer.drain_into(e.pointer);
    e.key = shared_->mail.key.exchange(false) || !e.keys.empty();
    e.brk = shared_->mail.brk.exchange(false);
    e.toggle_recording = shared_->mail.toggle_recording.exchange(false);
    return e;
}


bool WindowHost::lost() const { return shared_->mail.lost.load() || shared_->window_gone.load(); }

void WindowHost::stop() {
    if (!thread_.joinable()) return;
    WindowThreadShared &s = *shared_;
    if (std::this_thread::get_id() == thread_.get_id()) {
        // The process is ending from the window thread itself.
        thread_.detach();
        return;
    }
    s.mail.quit.store(true);
    s.mail.wake.wake();
    s.set(&WindowThreadShared::window_asked);   // a thread still waiting to be asked for its window
    auto ended = [&] { return s.ended; };
    if (!wait_for(s, std::chrono::seconds(2), ended)) {
        // Held inside a display server that does not answer: closing the
        // connection under it makes Xlib see it gone. The thread then stays
        // where it noticed (see connection_lost in window_loop.cpp).
        s.given_up.store(true);
        const int fd = s.connection_fd.load();
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
        wait_for(s, std::chrono::seconds(2), [&] { return s.ended || s.parked; });
    }
    std::unique_lock<std::mutex> lock(s.mutex);
    const bool done = s.ended;
    lock.unlock();
    if (done) thread_.join();
    else thread_.detach();   // the shared state stays with it
}

}  // namespace vga

// The module's entry point (window_module.h).
extern "C" VGA_WINDOW_EXPORT vga::WindowLink *vga_start_window_host(const vga::WindowOptions *options,
                                                                    std::string *error) {
    return vga::WindowHost::start(*options, *error).release();
}
