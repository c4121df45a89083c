// A private X server (Xvfb) for a test, and the few things a test does on
// it with Xlib: find a program's window, read the screen, ask a window to
// close as a window manager does.
#ifndef TESTS_SUPPORT_X_SERVER_H
#define TESTS_SUPPORT_X_SERVER_H

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/gif_frames.h"   // Rgb

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Screenshot {
    int w = 0, h = 0;
    std::vector<Rgb> rgb;
    Rgb at(int x, int y) const { return rgb[(size_t)y * w + x]; }
    bool save_png(const std::string &path) const;   // to look at when a test fails
};

class XServer {
public:
    // Starts Xvfb on a free display with a screen of w x h; check ok().
    XServer(int w, int h);
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    bool ok() const { return display_ != nullptr; }
    const std::string &name() const { return name_; }   // ":N", for DISPLAY

    // The mapped window of process `pid` (top-level, or inside a window
    // manager's frame), waiting up to `timeout_s` for it to appear; 0 when
    // it does not.
    unsigned long wait_for_window(pid_t pid, double timeout_s);
    // True once the window is unmapped or gone.
    bool wait_until_gone(unsigned long window, double timeout_s);
    // Where the window's inside is on the screen.
    ScreenRect window_rect(unsigned long window);
    Screenshot grab_screen();
    // WM_DELETE_WINDOW, the close request a window manager sends when the
    // user clicks the close button.
    void request_close(unsigned long window);
    void resize(unsigned long window, int w, int h);
    // Kills the server, as a crash or the end of the session does; this
    // side's connection is closed first.
    void kill_server();
    // Stops the server (SIGSTOP), as a hung one is, and lets it go on.
    void pause_server();
    void resume_server();
    // Runs xdotool with `args` on this server, as a person's keys and
    // pointer would come; true when it did what it was asked.
    bool xdotool(const std::string &args) const;
    // Starts `program` (a window manager, say "openbox") on this server and
    // waits until it has taken the screen (_NET_SUPPORTING_WM_CHECK) and maps
    // a window it is given; it is ended with the server. False when it did
    // not.
    bool start_window_manager(const std::string &program, double timeout_s);
    int width() const;
    int height() const;

private:
    pid_t pid_ = -1;
    pid_t wm_pid_ = -1;
    std::string name_;
    void *display_ = nullptr;   // Display*, kept out of the header
};

#endif
