// A self-pipe that wakes a thread asleep in poll(): any thread may notify,
// never waiting (a full pipe is a thread already woken).
#ifndef VGA_HOST_WINDOW_WAKE_PIPE_H
#define VGA_HOST_WINDOW_WAKE_PIPE_H

namespace vga {

class WakePipe {
public:
    WakePipe();
    ~WakePipe();
    WakePipe(const WakePipe &) = delete;
    WakePipe &operator=(const WakePipe &) = delete;

    bool ok() const { return fds_[0] >= 0; }
    int read_fd() const { return fds_[0]; }
    void notify();   // async-signal-safe
    void drain();

private:
    int fds_[2] = {-1, -1};
};

}  // namespace vga

#endif
