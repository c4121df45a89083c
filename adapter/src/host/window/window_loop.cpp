// The window thread's whole life: SDL's video up, the window made when the
// display is opened, then the loop (wait, events, wishes, the newest
// picture, a draw when one is due) until shut-down or the display server's
// loss, and SDL put away.
#include <SDL.h>
#include <SDL_syswm.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/window/sdl_video.h"
#include "host/window/window_events.h"
#include "host/window/window_setup.h"
#include "host/window/window_thread_shared.h"

namespace vga {

namespace {

// The one window whose X connection is watched.
std::atomic<WindowThreadShared *> g_watching{nullptr};

// The window's thread. Not a thread_local: this code is in a module loaded
// by dlopen, whose thread-local storage LeakSanitizer's scan at exit trips
// over (the "Tracer caught signal 11" of glibc's dynamic TLS).
std::atomic<std::thread::id> g_window_thread{};
bool on_the_window_thread() { return g_window_thread.load() == std::this_thread::get_id(); }

// Once the program's thread has closed the connection under this thread,
// held inside a call to a display server that stopped answering: the call
// is never returned from. Xlib would return from it with a failed reply,
// and SDL does not check every one (2.26 takes a failed
// XGetModifierMapping's null as the keymap, in its focus handling, and
// crashes). Nothing is left for this thread to do: the program is ending,
// and leaves it here, its Xlib locks given back.
[[noreturn]] void stay_here(WindowThreadShared &s) {
    s.set(&WindowThreadShared::parked);
    for (;;) ::pause();
}

// Inside Xlib, on the thread that noticed (see x_connection.h): it notes
// the loss, which the window thread sees when its wait returns, or holds
// the window thread the program's thread has given up on.
void connection_lost() {
    WindowThreadShared *s = g_watching.load();
    if (!s) return;
    std::fprintf(stderr, "vga: the display server went away (%s): the run goes on without a window\n",
                 s->server.c_str());
    std::fflush(stderr);
    s->mail.key.store(true);   // as closing the window does
    s->mail.lost.store(true);
    s->mail.wake.wake();
    if (on_the_window_thread() && s->given_up.load()) stay_here(*s);
}

// The server SDL will try first, for a message before it has said which.
std::string server_named(const HostEnvironment &host) {
    if (!host.x_display.empty()) return "DISPLAY=" + host.x_display;
    if (!host.wayland_display.empty()) return "WAYLAND_DISPLAY=" + host.wayland_display;
    return "no display server";
}

// Inside Xlib, before the window is made: the display server went away
// while SDL brought its video up or made the window. The program's thread
// is told (its wait for the answer ends), and this thread, inside SDL,
// never returns there: SDL and the GL driver do not check every reply.
void connection_lost_at_start() {
    WindowThreadShared *s = g_watching.load();
    if (!s) return;
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        s->error = "the display server went away while the window opened (" + s->server + ")";
        s->mail.lost.store(true);
    }
    s->changed.notify_all();
    if (on_the_window_thread()) stay_here(*s);
}

// Another client destroyed the window (xdotool windowclose, a window
// manager's kill): as closing it does, a key press, and the run goes on
// without it. Inside Xlib, or from an event.
void window_destroyed() {
    WindowThreadShared *s = g_watching.load();
    if (!s || s->window_gone.exchange(true)) return;
    std::fprintf(stderr, "vga: the window was destroyed by another program: the run goes on without a window\n");
    std::fflush(stderr);
    s->mail.key.store(true);
    s->mail.wake.wake();
}

// An X event SDL passes on: the window's own destruction.
void on_system_event(const SDL_Event &e, const WindowState &s) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent &x = e.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && s.x_window && x.xdestroywindow.window == s.x_window) window_destroyed();
#else
    (void)e;
    (void)s;
#endif
}

// Until something happens: a window event, a picture or a wish (the
// wake-up pipe), or a quarter of a second, so that SDL's own timed work is
// done now and then.
void wait_for_news(WindowThreadShared &shared) {
    const int fd = shared.connection_fd.load();
    // Events the connection's library has already read are not on the
    // socket any more.
    SDL_PumpEvents();
    if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
        pollfd fds[2] = {{shared.mail.wake.read_fd(), POLLIN, 0}, {fd, POLLIN, 0}};
        // Without a socket to wait on, the pipe is looked at often.
        ::poll(fds, fd >= 0 ? 2 : 1, fd >= 0 ? 250 : 5);
    }
    shared.mail.wake.drain();
}

void apply_wish(WindowState &s, bool shown) {
    if (shown == s.shown || !s.window) return;
    if (shown) {
        SDL_ShowWindow(s.window);
        SDL_RaiseWindow(s.window);
        s.dirty = true;
    } else {
        SDL_HideWindow(s.window);
    }
    s.shown = shown;
}

// The overlay (F1): the newest figures taken, composed again when what it
// shows changed (figures, the pointer, the window's size, the pause), and
// handed to the presenter; and the title says when the program is halted.
void tend_overlay(WindowState &s, WindowMailbox &mail) {
    const bool paused = mail.paused.load();
    if (paused != s.paused && s.window) {
        s.paused = paused;
        SDL_SetWindowTitle(s.window, window_title(paused).c_str());
        s.overlay.set_paused(paused);
        s.overlay_stale = true;
    }
    if (!s.presenter) return;
    if (!s.overlay_on) {
        s.presenter->set_overlay(nullptr);
        return;
    }
    if (mail.figures.take(s.figures_taken)) {
        s.figures_taken.paused = paused;
        s.overlay.set_figures(s.figures_taken);
        s.overlay_stale = true;
    }
    const Size drawable = s.presenter->drawable_size();
    const OverlayLayout wanted = overlay_layout(drawable), &now = s.overlay.layout();
    if (wanted.figures != now.figures || wanted.palette != now.palette || s.overlay.panels().empty())
        s.overlay_stale = true;
    if (!s.overlay_stale) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(s.window, &w, &h);
    const int x = w > 0 ? s.pointer_x * drawable.w / w : 0, y = h > 0 ? s.pointer_y * drawable.h / h : 0;
    s.overlay.set_pointer(x, y, s.pointer_inside);
    s.overlay.compose(drawable);
    s.presenter->set_overlay(&s.overlay.panels());
    s.overlay_stale = false;
    s.dirty = true;
}

void loop(WindowThreadShared &shared, WindowState &s) {
    WindowMailbox &mail = shared.mail;
    auto ended = [&] { return mail.quit.load() || mail.lost.load() || shared.window_gone.load(); };
    while (!ended()) {
        wait_for_news(shared);
        SDL_Event e;
        while (!mail.lost.load() && SDL_PollEvent(&e)) {
            on_system_event(e, s);
            on_window_event(e, s, mail);
        }
        if (ended()) break;
        apply_wish(s, mail.want_shown.load());
        if (const bool hide = mail.pointer_hidden.load(); hide != s.pointer_hidden) {
            SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
            s.pointer_hidden = hide;
        }
        if (mail.picture.take(s.frame) && s.presenter) {
            s.presenter->upload(s.frame->picture());
            s.dirty = true;
            report_pointer_again(s, mail);
        }
        tend_overlay(s, mail);
        // Shut-down may have begun while this thread was busy: then nothing
        // more is drawn.
        if (s.dirty && s.shown && s.presenter && !ended()) {
            s.presenter->draw();
            mail.frames_drawn++;
            s.dirty = false;
        }
    }
}

void say_how_it_was_presented(const WindowOptions &options, const WindowState &s, const WindowMailbox &mail) {
    if (!s.presenter || !options.say_how_presented) return;
    std::fprintf(stderr, "vga: presenting %s: %llu frames drawn in the window\n", s.presenter->describe().c_str(),
                 (unsigned long long)mail.frames_drawn.load());
}

}  // namespace

void run_window_thread(WindowThreadShared &shared) {
    g_window_thread.store(std::this_thread::get_id());
    g_watching.store(&shared);
    // Xlib's handlers before SDL's first connection: no fault of the
    // server's ends the process from here on (x_connection.h).
    prepare_x_error_handling(connection_lost_at_start);
    std::string error, where;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.server = server_named(shared.options.host);
    }
    const bool up = bring_up_video(shared.options.host, error, where);
    // The program's thread gave up waiting (a server that stopped
    // answering, and answered later): it has gone on without a window.
    if (shared.given_up.load()) stay_here(shared);
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.video_up = up;
        shared.video_answered = true;
        shared.error = error;
        shared.server = where;
        shared.ended = !up;
    }
    shared.changed.notify_all();
    if (!up) {
        SDL_Quit();   // what SDL kept of the attempt
        return;
    }
    bool lost = false;
    {
        WindowState s;
        {
            std::unique_lock<std::mutex> lock(shared.mutex);
            shared.changed.wait(lock, [&] { return shared.window_asked; });
        }
        if (!shared.mail.quit.load()) {
            std::string why;
            int fd = -1;
            s.screenshot_fallback_dir = shared.options.host.tmpdir;
            s.integer_scale = shared.options.scale == ScaleMode::Integer;
            const bool made = make_window(shared.options.scale, connection_lost, window_destroyed, s, fd, why);
            if (shared.given_up.load()) stay_here(shared);
            // X events come through too: a window destroyed shows as one.
            SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
            shared.connection_fd.store(fd);
            {
                std::lock_guard<std::mutex> lock(shared.mutex);
                shared.window_made = made;
                shared.window_answered = true;
                shared.error = why;
            }
            shared.changed.notify_all();
            if (made) loop(shared, s);
        }
        lost = shared.mail.lost.load();
        say_how_it_was_presented(shared.options, s, shared.mail);
        if (lost) s.abandon();
    }
    WindowThreadShared *me = &shared;
    g_watching.compare_exchange_strong(me, nullptr);
    // All of SDL, not only its video: SDL_QuitSubSystem would leave this
    // thread's SDL data (its error text) allocated, lost once the thread
    // ends. Once the display server has gone, only that data: closing SDL's
    // connections would talk to the server, and fail as Xlib does, with
    // exit().
    if (!lost) SDL_Quit();
    else SDL_TLSCleanup();
    shared.set(&WindowThreadShared::ended);
}

}  // namespace vga
