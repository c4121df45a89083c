#include "host/window/window_host.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "host/window/screenshot_png.h"
#include "host/window/window_geometry.h"
#include "host/window/window_keys.h"
#include "host/window/window_renderer.h"
#include "host/window/x_connection.h"

namespace vga {

namespace {

std::string program_name() {
    const char *name = program_invocation_short_name;
    return name && *name ? name : "vga";
}

// The one window host whose thread watches its X connection.
std::atomic<WindowHost *> g_watching{nullptr};

// Only a display server counts: left to itself SDL would settle for its
// offscreen driver, or take over a bare console. `where` names the one
// that answered.
bool bring_up_video(std::string &error, std::string &where) {
    // The adapter handles SIGINT and SIGTERM itself (a break).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A window, not a game: leave the desktop's compositor alone.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHintWithPriority(SDL_HINT_RENDER_VSYNC, "0", SDL_HINT_OVERRIDE);
    auto attempt = [&](const char *driver, const std::string &server) {
        if (driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            where = server;
            return true;
        }
        if (!error.empty()) error += "; ";
        error += "the display server does not answer (" + server + "): " + SDL_GetError();
        return false;
    };
    const char *asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return attempt(nullptr, std::string("SDL_VIDEODRIVER=") + asked);
    const char *x11 = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if (x11 && *x11 && attempt("x11", std::string("DISPLAY=") + x11)) return true;
    if (wayland && *wayland && attempt("wayland", std::string("WAYLAND_DISPLAY=") + wayland)) return true;
    if (error.empty()) error = "no display server to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)";
    return false;
}

}  // namespace

struct WindowHost::State {
    SDL_Window *window = nullptr;
    std::unique_ptr<WindowRenderer> renderer;
    std::unique_ptr<FrameCopy> frame;   // the newest picture taken
    bool shown = false;
    bool dirty = false;                 // the window needs drawing again

    State() = default;
    State(const State &) = delete;
    State &operator=(const State &) = delete;
    ~State() {
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
    }

    void draw_if_due(std::atomic<uint64_t> &drawn) {
        if (dirty && shown && renderer) {
            renderer->draw();
            drawn++;
        }
        dirty = false;
    }

    void screenshot() const {
        if (!frame) return;
        std::string error;
        const std::string path = save_screenshot(frame->picture(), program_name(), error);
        if (path.empty()) std::fprintf(stderr, "vga: screenshot not saved: %s\n", error.c_str());
        else std::fprintf(stderr, "vga: screenshot saved to %s\n", path.c_str());
    }

    void toggle_fullscreen() {
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);   // no pointer over a full-screen picture
        dirty = true;
    }
};

WindowHost::WindowHost() {
    if (pipe2(wake_pipe_, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe_[0] = wake_pipe_[1] = -1;
}

std::unique_ptr<WindowHost> WindowHost::start(std::string &error) {
    std::unique_ptr<WindowHost> host(new WindowHost());
    std::string up_error;
    try {
        host->thread_ = std::thread([h = host.get(), &up_error] { h->run(&up_error); });
    } catch (const std::system_error &e) {
        error = std::string("cannot start the window's thread: ") + e.what();
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(host->mutex_);
    host->served_.wait(lock, [&] { return host->up_done_; });
    if (host->ended_) {
        lock.unlock();
        host->thread_.join();
        error = up_error;
        return nullptr;
    }
    return host;
}

WindowHost::~WindowHost() {
    bool ended = true;
    if (thread_.joinable() && std::this_thread::get_id() == thread_.get_id()) {
        // The process is ending from the window thread itself: nothing to
        // wait for.
        thread_.detach();
        ended = false;
    } else if (thread_.joinable()) {
        ask(Request::Quit);
        // A thread stuck in a display server that no longer answers (but
        // has not gone) is not waited for: the process is ending.
        std::unique_lock<std::mutex> lock(mutex_);
        ended = served_.wait_for(lock, std::chrono::seconds(5), [&] { return ended_; });
        lock.unlock();
        if (ended) thread_.join();
        else thread_.detach();
    }
    WindowHost *me = this;
    g_watching.compare_exchange_strong(me, nullptr);
    if (ended)
        for (int fd : wake_pipe_)
            if (fd >= 0) close(fd);
}

bool WindowHost::open_window(std::string &error) { return ask(Request::OpenWindow, &error); }

void WindowHost::set_shown(bool shown) { ask(shown ? Request::Show : Request::Hide); }

void WindowHost::hand_over(const Picture &picture) {
    if (slot_.put(picture)) wake();
}

HostEvents WindowHost::take_events() {
    HostEvents e;
    e.key = key_.exchange(false);
    e.brk = brk_.exchange(false);
    return e;
}

// On X11, once the window's connection is known, the window thread waits
// on it and on the wake-up pipe, so this thread never enters SDL: SDL's own
// wake-up (SDL_PushEvent) writes to the display server from the caller's
// thread, and a display server gone away would be noticed there, inside
// the program's access to the adapter. Until then, and on other video
// drivers, SDL's wake-up it is.
void WindowHost::wake() {
    const char b = 'w';
    (void)!write(wake_pipe_[1], &b, 1);   // a full pipe is a thread already woken
    if (x_fd_.load() >= 0) return;
    SDL_Event e{};
    e.type = wake_event_.load();
    SDL_PushEvent(&e);   // thread-safe, and it ends the window thread's wait
}

// One request at a time, answered before the next is made. A window thread
// that does not answer within seconds (a display server gone dead) is not
// waited for longer: the program goes on.
bool WindowHost::ask(Request request, std::string *error) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (ended_) {
        if (error) *error = "the window's thread has ended";
        return false;
    }
    pending_ = request;
    has_pending_ = true;
    const uint64_t ticket = ++asked_;
    lock.unlock();
    wake();
    lock.lock();
    const bool answered =
        served_.wait_for(lock, std::chrono::seconds(5), [&] { return answered_ >= ticket || ended_ || lost_; });
    if (error) *error = lost_ ? "the display server has gone" : answered ? answer_error_ : "the window does not answer";
    return answered && answered_ >= ticket && answer_error_.empty();
}

void WindowHost::run(std::string *up_error) {
    const bool up = bring_up_video(*up_error, server_);
    if (up) {
        wake_event_.store(SDL_RegisterEvents(1));
        g_watching.store(this);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        up_done_ = true;
        ended_ = !up;
    }
    served_.notify_all();
    if (!up) {
        SDL_Quit();   // what SDL kept of the attempt
        return;
    }
    {
        State s;
        const uint32_t wake_type = wake_event_.load();
        for (bool running = true; running && !lost_.load();) {
            wait_for_news();
            SDL_Event e;
            while (!lost_.load() && SDL_PollEvent(&e))
                if (e.type != wake_type) on_event(s, e);
            running = serve(s);
            if (slot_.take(s.frame) && s.renderer && !lost_.load()) {
                s.renderer->upload(s.frame->picture());
                s.dirty = true;
            }
            if (!lost_.load()) s.draw_if_due(frames_drawn_);
        }
        if (lost_.load()) {
            // Nothing more is asked of a connection that is gone: the
            // window and its renderer are left to SDL as they are.
            if (s.renderer) s.renderer->abandon();
            s.window = nullptr;
        }
    }
    // All of SDL, not only its video: SDL_QuitSubSystem would leave this
    // thread's SDL data (its error text) allocated, lost once the thread
    // ends. Once the display server has gone, only that data: closing SDL's
    // connections would talk to the server, and fail as Xlib does, with
    // exit().
    if (!lost_.load()) SDL_Quit();
    else SDL_TLSCleanup();
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    served_.notify_all();
}

// Until something happens: a window event, a picture or a request (the
// wake-up pipe), or a quarter of a second, so that SDL's own timed work is
// done now and then.
void WindowHost::wait_for_news() {
    const int x_fd = x_fd_.load();
    if (x_fd < 0) {
        SDL_WaitEventTimeout(nullptr, 250);
    } else {
        // Events Xlib has already read are not on the connection any more.
        SDL_PumpEvents();
        if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
            pollfd fds[2] = {{x_fd, POLLIN, 0}, {wake_pipe_[0], POLLIN, 0}};
            ::poll(fds, 2, 250);
        }
    }
    char sink[64];
    while (read(wake_pipe_[0], sink, sizeof sink) > 0) {
    }
}

// Inside Xlib, on the thread that noticed (see x_connection.h). The window
// thread sees lost_ when SDL's wait returns, and puts SDL away.
void WindowHost::connection_lost() {
    WindowHost *h = g_watching.load();
    if (!h) return;
    std::fprintf(stderr, "vga: the display server went away (%s): the run goes on without a window\n",
                 h->server_.c_str());
    std::fflush(stderr);
    h->key_.store(true);   // as closing the window does
    std::lock_guard<std::mutex> lock(h->mutex_);
    h->lost_.store(true);
    h->served_.notify_all();   // a request waiting will not be answered
}

// Serves the request waiting, if any; false once asked to end.
bool WindowHost::serve(State &s) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!has_pending_) return true;
    const Request r = pending_;
    has_pending_ = false;
    lock.unlock();
    std::string error;
    switch (r) {
    case Request::OpenWindow: open_window(s, error); break;
    case Request::Show:
        if (s.window) {
            SDL_ShowWindow(s.window);
            SDL_RaiseWindow(s.window);
        }
        s.shown = s.window != nullptr;
        s.dirty = true;
        break;
    case Request::Hide:
        if (s.window) SDL_HideWindow(s.window);
        s.shown = false;
        break;
    case Request::Quit: break;
    }
    lock.lock();
    answer_error_ = error;
    answered_ = asked_;
    lock.unlock();
    served_.notify_all();
    return r != Request::Quit;
}

void WindowHost::open_window(State &s, std::string &error) {
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Size size = default_window_size(Size{usable.w, usable.h});
    // Plain ASCII: for a title with other characters SDL (2.26, on X11)
    // loses the text property it makes for it, once per title set.
    const std::string title = program_name() + " - VGA 320x200  (F11 full screen, F12 screenshot)";
    s.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                                SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return;
    }
    SDL_SetWindowMinimumSize(s.window, kFrameWidth / 2, kFrameHeight / 2);
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (SDL_GetWindowWMInfo(s.window, &wm) && wm.subsystem == SDL_SYSWM_X11 &&
        watch_x_connection(wm.info.x11.display, connection_lost))
        x_fd_.store(ConnectionNumber(wm.info.x11.display));
    s.renderer = WindowRenderer::create(s.window, error);
}

void WindowHost::on_event(State &s, const SDL_Event &e) {
    switch (e.type) {
    case SDL_QUIT:
        key_.store(true);   // closing the window is a key press: the program ends as usual
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) key_.store(true);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
            s.dirty = true;
        break;
    case SDL_RENDER_TARGETS_RESET:
        if (s.renderer) s.renderer->targets_lost();
        s.dirty = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        if (s.renderer && s.renderer->recreate_textures() && s.frame) s.renderer->upload(s.frame->picture());
        s.dirty = true;
        break;
    case SDL_KEYDOWN:
        if (s.shown) on_key(s, e.key);
        break;
    default:
        break;
    }
}

void WindowHost::on_key(State &s, const SDL_KeyboardEvent &k) {
    switch (window_key(k.keysym.sym, k.keysym.scancode, k.keysym.mod, k.repeat != 0)) {
    case WindowKey::Keystroke: key_.store(true); break;
    case WindowKey::Break: brk_.store(true); break;
    case WindowKey::ToggleFullscreen: s.toggle_fullscreen(); break;
    case WindowKey::Screenshot: s.screenshot(); break;
    case WindowKey::Nothing: break;
    }
}

}  // namespace vga
