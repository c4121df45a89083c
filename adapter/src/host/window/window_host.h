// The window's own thread. SDL's video, the window, its renderer and its
// events all live there, so drawing (which on a software-rendered desktop
// can take most of a refresh) never holds the program's thread: that thread
// only copies its picture into a hand-over slot and reads what the window
// saw. The window thread sleeps until a picture, a request or a window
// event arrives (on X11 in a poll of its connection and a wake-up pipe, so
// that the program's thread never enters SDL); it draws the newest picture
// and drops any it had no time for.
//
// A display server that goes away mid-run (see x_connection.h) takes the
// window with it: one line on stderr, the run goes on without a window, and
// the loss counts as a key press, as closing the window does.
#ifndef VGA_HOST_WINDOW_WINDOW_HOST_H
#define VGA_HOST_WINDOW_WINDOW_HOST_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/display.h"
#include "host/latest_frame.h"

union SDL_Event;
struct SDL_KeyboardEvent;

namespace vga {

class WindowHost {
public:
    // Starts the thread and brings SDL's video up on a display server (X11
    // or Wayland; SDL_VIDEODRIVER, when set, has the last word). Null, with
    // the reason in `error`, when none answers.
    static std::unique_ptr<WindowHost> start(std::string &error);
    // Closes the window and ends the thread.
    ~WindowHost();
    WindowHost(const WindowHost &) = delete;
    WindowHost &operator=(const WindowHost &) = delete;

    // Makes the window, hidden, and its renderer; false with the reason.
    bool open_window(std::string &error);
    // Shows or hides the window; returns when that is done.
    void set_shown(bool shown);
    // A changed picture. Never waits.
    void hand_over(const Picture &picture);
    // What the window saw since the last call.
    HostEvents take_events();

    uint64_t frames_drawn() const { return frames_drawn_.load(); }
    // True once the display server has gone away.
    bool lost() const { return lost_.load(); }

private:
    enum class Request { OpenWindow, Show, Hide, Quit };
    struct State;   // everything SDL, touched only on the window thread

    WindowHost();
    bool ask(Request request, std::string *error = nullptr);
    void wake();

    // On the window thread.
    void run(std::string *up_error);
    void wait_for_news();
    bool serve(State &s);
    void open_window(State &s, std::string &error);
    void on_event(State &s, const SDL_Event &e);
    void on_key(State &s, const SDL_KeyboardEvent &k);
    static void connection_lost();

    std::thread thread_;
    std::atomic<uint32_t> wake_event_{0};
    LatestFrame slot_;
    std::atomic<bool> key_{false}, brk_{false};
    std::atomic<bool> lost_{false};
    int wake_pipe_[2] = {-1, -1};
    std::atomic<int> x_fd_{-1};   // the window's X connection, once watched
    std::string server_;   // where the window went, for the message
    std::atomic<uint64_t> frames_drawn_{0};

    // Requests from the program's thread, served in order.
    std::mutex mutex_;
    std::condition_variable served_;
    bool up_done_ = false;
    Request pending_ = Request::OpenWindow;
    bool has_pending_ = false;
    uint64_t asked_ = 0, answered_ = 0;
    std::string answer_error_;
    bool ended_ = false;
};

}  // namespace vga

#endif
