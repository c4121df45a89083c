// The terminal's painter: a thread of its own that owns the terminal's
// output while the picture is shown. It sleeps until woken by a new
// picture, a signal's news or the call to stop; then, when the terminal's
// pace allows (terminal_pace.h), it takes the newest picture, works out the
// cells in the terminal's colours and writes those that changed. Writing
// can take as long as the terminal likes: the program's thread only ever
// copies its picture into the hand-over slot. A still picture wakes it
// for nothing. A picture of a text mode is drawn as the terminal's own
// characters (text_cells.h), any other as cells of two pixels.
#ifndef VGA_HOST_TERMINAL_TERMINAL_PAINTER_H
#define VGA_HOST_TERMINAL_TERMINAL_PAINTER_H

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "contracts/latest_frame.h"
#include "host/terminal/cell_picture.h"
#include "host/terminal/terminal_colours.h"
#include "host/terminal/terminal_pace.h"
#include "host/terminal/text_cells.h"
#include "host/terminal/tty_mode.h"
#include "os/wake_pipe.h"

namespace vga {

class TerminalPainter {
public:
    // `cursor_shapes`: the terminal knows DECSCUSR.
    TerminalPainter(TtyMode &tty, int out_fd, ColourDepth depth, bool cursor_shapes);
    ~TerminalPainter();
    TerminalPainter(const TerminalPainter &) = delete;
    TerminalPainter &operator=(const TerminalPainter &) = delete;

    // The descriptor whose readiness wakes the painter (for signal handlers).
    int wake_fd() const { return wake_.write_fd(); }

    bool start(std::string &error);
    // Finishes the frame being written, then ends the thread.
    void stop();

    // Program thread: the newest picture. Never waits on the terminal.
    void hand_over(const Picture &picture);

    // From a signal handler: nothing more is written.
    void silence() noexcept { silenced_.store(true); }

    // A text screen larger than the terminal was shown cut to it: the
    // last such screen's size and the terminal's ("" when none), to be
    // said once the terminal is the user's again. Read after stop().
    const std::string &clipped_text() const { return clipped_text_; }

private:
    void run();
    void relayout();
    void paint(bool everything);
    void paint_text(const TextScreen &screen, bool everything);
    void write_frame();
    void suspend();

    TtyMode &tty_;
    const int out_fd_;
    WakePipe wake_;
    std::thread thread_;
    std::atomic<bool> quit_{false};
    std::atomic<bool> silenced_{false};
    LatestFrame slot_;

    // The painter's own, touched only on its thread.
    std::unique_ptr<FrameCopy> frame_;
    std::unique_ptr<CellPicture> composer_;
    ColourMapper colours_;
    TerminalPace pace_;
    bool frame_waiting_ = false;   // woken for a frame the pace held back
    std::vector<Cell> shown_, next_;
    TermColour shown_border_ = 0;
    bool shown_valid_ = false;
    std::string out_;

    const bool cursor_shapes_;
    int term_cols_ = 0, term_rows_ = 0;
    TextView shown_text_, next_text_;
    bool text_valid_ = false;      // shown_text_ is what the terminal shows
    bool text_on_screen_ = false;  // the last frame painted was text
    std::string clipped_text_;
};

}  // namespace vga

#endif
