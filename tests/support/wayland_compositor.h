// A private Wayland compositor for a test: sway's headless backend, with
// grim for screenshots, wtype for keys and swaymsg to close a window.
// sway refuses to run as root, so when the test runs as root the
// compositor runs as the unprivileged user "nobody" in a runtime directory
// of its own; clients (run as the test's user) reach its socket there.
#ifndef TESTS_SUPPORT_WAYLAND_COMPOSITOR_H
#define TESTS_SUPPORT_WAYLAND_COMPOSITOR_H

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "support/gif_frames.h"   // Rgb

struct WaylandShot {
    int w = 0, h = 0;
    std::vector<Rgb> rgb;
    Rgb at(int x, int y) const { return rgb[(size_t)y * w + x]; }
};

class WaylandCompositor {
public:
    // Starts sway; check ok(), and why() when it is not.
    WaylandCompositor();
    ~WaylandCompositor();
    WaylandCompositor(const WaylandCompositor &) = delete;
    WaylandCompositor &operator=(const WaylandCompositor &) = delete;

    bool ok() const { return !socket_.empty(); }
    const std::string &why() const { return why_; }

    // What a client needs in its environment to reach the compositor.
    std::map<std::string, std::string> client_env() const;
    // The whole output, through grim; empty when that failed.
    WaylandShot screenshot(const std::string &save_as);
    // Types `keys` (wtype's arguments) into the focused window.
    bool type(const std::string &keys);
    // Closes the focused window as its close button would (swaymsg kill).
    bool close_focused();

private:
    bool run_tool(const std::string &command);

    pid_t pid_ = -1;
    std::string dir_, socket_, ipc_, why_;
};

#endif
