// The window's own thread and its life. SDL's video, the window, its
// presenter and its events all live there, so drawing never holds the
// program's thread: that thread only copies its picture into the mailbox
// (window_mailbox.h), says whether the window is wanted, and reads what the
// window saw, never waiting on it. The window thread sleeps until a
// picture, a wish or a window event arrives (in a poll of the display
// server's connection and the wake-up pipe), draws the newest picture and
// drops any it had no time for (window_loop.cpp).
//
// The thread starts with the break and crash signals blocked: their
// handlers run on the program's thread. SIGPIPE too: a write to a display
// server that has gone is its loss, not the process's end. It is stopped and joined when the
// display is put away, at the adapter's shut-down, which runs before the
// exit-time destructors of the libraries the window loaded (SDL, GL): none
// of them can run while the thread is still inside one. From the moment
// shut-down begins it draws nothing more.
//
// A display server that goes away mid-run (see x_connection.h) takes the
// window with it: one line on stderr, the run goes on without a window, and
// the loss counts as a key press, as closing the window does.
#ifndef VGA_HOST_WINDOW_WINDOW_HOST_H
#define VGA_HOST_WINDOW_WINDOW_HOST_H

#include <memory>
#include <string>
#include <thread>

#include "contracts/display.h"
#include "host/window/window_mailbox.h"
#include "host/window/window_module.h"
#include "host/window/window_thread_shared.h"

namespace vga {

class WindowHost final : public WindowLink {
public:
    // Starts the thread and brings SDL's video up on a display server. Null,
    // with the reason in `error`, when none answers.
    static std::unique_ptr<WindowHost> start(const WindowOptions &options, std::string &error);
    // Stops and joins the thread (see stop()).
    ~WindowHost() override;
    WindowHost(const WindowHost &) = delete;
    WindowHost &operator=(const WindowHost &) = delete;

    // Makes the window, hidden, and the way it is drawn; false with the
    // reason. Waits for the window thread's answer: this is the display
    // being opened, before the program's first mode switch.
    bool open_window(std::string &error) override;
    // Shows or hides the window. Never waits.
    void set_shown(bool shown) override;
    // A changed picture. Never waits.
    void hand_over(const Picture &picture) override;
    // The run's figures, for the overlay while it is on. Never waits.
    void hand_over_figures(const LiveSnapshot &figures) override;
    // The program is halted by Pause, or goes on. Never waits.
    void set_paused(bool paused) override;
    // The host's pointer hidden over the window while the program's mouse
    // cursor is drawn in the picture.
    void set_pointer_hidden(bool hidden) override;
    // What the window saw since the last call.
    HostEvents take_events() override;
    // True once the display server has gone away.
    bool lost() const override;

    // Ends the thread: it draws nothing more from now on, and is joined. A
    // thread held in a display server that does not answer (stopped, not
    // gone) is freed by closing the connection under it.
    void stop();

private:
    explicit WindowHost(std::shared_ptr<WindowThreadShared> shared);

    std::shared_ptr<WindowThreadShared> shared_;
    std::thread thread_;
};

}  // namespace vga

#endif
