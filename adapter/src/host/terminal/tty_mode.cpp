#include "host/terminal/tty_mode.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace vga {

termios raw_settings(const termios &cooked) {
    termios t = cooked;
    t.c_iflag &= ~(tcflag_t)(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_lflag &= ~(tcflag_t)(ECHO | ECHONL | ICANON | IEXTEN);
    t.c_lflag |= ISIG;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return t;
}

bool write_all(int fd, const char *data, size_t n) noexcept {
    int stuck = 0;   // a terminal that takes nothing for 2 s is given up on
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w > 0) {
            data += w;
            n -= (size_t)w;
            stuck = 0;
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && ++stuck <= 20) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        return false;
    }
    return true;
}

bool TtyMode::take() {
    if (tcgetattr(in_, &saved_) != 0) return false;
    retake();
    return true;
}

void TtyMode::retake() {
    const termios raw = raw_settings(saved_);
    tcsetattr(in_, TCSANOW, &raw);
    write_all(out_, kTakeScreen, sizeof kTakeScreen - 1);
    write_all(out_, after_take_, after_take_len_);
    taken_.store(true);
}

void TtyMode::set_extra(const std::string &after_take, const std::string &before_give) {
    after_take_len_ = after_take.copy(after_take_, kExtraRoom);
    before_give_len_ = before_give.copy(before_give_, kExtraRoom);
}

namespace {
std::atomic<RestoreStepHook> g_step_hook{nullptr};

void reached(RestoreStep step) {
    if (RestoreStepHook hook = g_step_hook.load()) hook(step);
}
}  // namespace

void set_restore_step_hook(RestoreStepHook hook) { g_step_hook.store(hook); }

// The terminal counts as taken until the last step is done, so a signal
// that comes in the middle finds it taken and does it all again.
void TtyMode::give_back() noexcept {
    if (!taken_.load()) return;
    reached(RestoreStep::Begun);
    write_all(out_, before_give_, before_give_len_);
    if (shaped_.load()) write_all(out_, kDefaultCursorShape, sizeof kDefaultCursorShape - 1);
    write_all(out_, kGiveScreen, sizeof kGiveScreen - 1);
    reached(RestoreStep::ScreenGiven);
    tcsetattr(in_, TCSANOW, &saved_);
    reached(RestoreStep::SettingsGiven);
    taken_.store(false);
    reached(RestoreStep::Done);
}

void TtyMode::give_back_in_haste() noexcept {
    if (!taken_.load()) return;
    write_all(out_, kCancelSequence, sizeof kCancelSequence - 1);
    write_all(out_, before_give_, before_give_len_);
    if (shaped_.load()) write_all(out_, kDefaultCursorShape, sizeof kDefaultCursorShape - 1);
    write_all(out_, kGiveScreen, sizeof kGiveScreen - 1);
    tcsetattr(in_, TCSANOW, &saved_);
    taken_.store(false);
}

}  // namespace vga
