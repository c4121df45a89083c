// What the program's thread and the window's share beyond the mailbox: the
// start-up hand-shake (video up, window made), the connection to wait on,
// and the end. Owned jointly, so that a thread that could not be joined
// never touches freed memory.
#ifndef VGA_HOST_WINDOW_WINDOW_THREAD_SHARED_H
#define VGA_HOST_WINDOW_WINDOW_THREAD_SHARED_H

#include <csignal>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "contracts/settings.h"
#include "host/window/cpu_scaler.h"
#include "host/window/window_mailbox.h"

namespace vga {

// What the window goes by, from the run's settings: fixed before its thread
// starts, which reads no environment of its own.
struct WindowOptions {
    ScaleMode scale = ScaleMode::Sharp;   // VGA_SCALE
    bool say_how_presented = false;       // VGA_STATS: how the window presented, at the end
    HostEnvironment host;                 // the display servers to try; TMPDIR for screenshots
    // The signals whose handlers belong on the program's thread (the
    // adapter's break_signals.h knows them): the window's thread blocks them.
    sigset_t program_thread_signals{};

    static WindowOptions from(const Settings &s, const sigset_t &program_thread_signals) {
        WindowOptions o;
        o.program_thread_signals = program_thread_signals;
        o.scale = s.integer_scale ? ScaleMode::Integer : ScaleMode::Sharp;
        o.say_how_presented = s.stats || s.stats_live;
        o.host = s.host;
        return o;
    }
};

struct WindowThreadShared {
    WindowOptions options;               // set before the thread starts
    WindowMailbox mail;
    std::string server;                  // where the window went, for messages; set before the watch
    std::atomic<int> connection_fd{-1};  // the display server's socket, once the window is made
    // The program's thread waited in vain for the thread's end and closed
    // the connection under it (see WindowHost::stop).
    std::atomic<bool> given_up{false};
    // The window destroyed by another client: the connection stays, the
    // window is away.
    std::atomic<bool> window_gone{false};

    std::mutex mutex;
    std::condition_variable changed;
    bool video_up = false, video_answered = false;
    bool window_asked = false, window_answered = false, window_made = false;
    std::string error;
    bool ended = false;
    bool parked = false;   // held for good where it noticed the loss, after given_up: never joined

    void set(bool WindowThreadShared::*flag) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            this->*flag = true;
        }
        changed.notify_all();
    }
};

// The window thread's whole life (window_loop.cpp).
void run_window_thread(WindowThreadShared &shared);

}  // namespace vga

#endif
