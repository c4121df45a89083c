#include "host/terminal/terminal_painter.h"

#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/terminal_signals.h"

namespace vga {

TerminalPainter::TerminalPainter(TtyMode &tty, int out_fd) : tty_(tty), out_fd_(out_fd) {}

TerminalPainter::~TerminalPainter() { stop(); }

bool TerminalPainter::start(std::string &error) {
    if (!wake_.ok()) {
        error = "cannot make the painter's wake-up pipe: " + wake_.error();
        return false;
    }
    // Break, suspend and resize signals belong to the program's thread; the
    // new thread starts with them blocked.
    const sigset_t mine = program_thread_signals();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &mine, &before);
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error &e) {
        error = std::string("cannot start the painter: ") + e.what();
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return thread_.joinable();
}

void TerminalPainter::stop() {
    if (!thread_.joinable()) return;
    quit_.store(true);
    wake_.wake();
    thread_.join();
}

void TerminalPainter::hand_over(const Picture &picture) {
    if (slot_.put(picture)) wake_.wake();
}

void TerminalPainter::run() {
    relayout();
    for (;;) {
        pollfd p{wake_.read_fd(), POLLIN, 0};
        if (::poll(&p, 1, -1) < 0 && errno != EINTR) break;
        wake_.drain();
        if (quit_.load()) break;

        const unsigned news = take_terminal_signals();
        bool everything = false;
        if (news & kSuspendAsked) {
            suspend();
            everything = true;
        } else if (news & kContinued) {
            // Stopped and continued by someone else (SIGSTOP): the shell
            // may have reset the terminal meanwhile.
            tty_.retake();
            everything = true;
        }
        if (everything || (news & kResized)) {
            relayout();
            everything = true;
        }
        const bool fresh = slot_.take(frame_);
        if (frame_ && (fresh || everything)) paint(everything);
    }
}

void TerminalPainter::relayout() {
    winsize ws{};
    ioctl(out_fd_, TIOCGWINSZ, &ws);
    const CellLayout layout = fit_picture(ws.ws_col, ws.ws_row, half_cell_aspect(ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel));
    composer_ = std::make_unique<CellPicture>(layout);
    shown_valid_ = false;
}

void TerminalPainter::paint(bool everything) {
    composer_->compose(frame_->picture(), next_);
    const CellLayout &l = composer_->layout();
    out_.clear();
    encode_cells(everything || !shown_valid_ ? nullptr : shown_.data(), next_.data(), l.cols, l.rows, out_);
    if (!out_.empty() && !silenced_.load()) {
        write_all(out_fd_, out_.data(), out_.size());
        frames_written_++;
    }
    std::swap(shown_, next_);
    shown_valid_ = true;
}

// Ctrl+Z: the terminal back as it was, the process stopped the usual way,
// and on resume the terminal taken again and the picture painted anew.
void TerminalPainter::suspend() {
    tty_.give_back();
    stop_as_sigtstp_would();
    take_terminal_signals();   // the SIGCONT that resumed us
    tty_.retake();
}

}  // namespace vga
