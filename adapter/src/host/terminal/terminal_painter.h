// The terminal's painter: a thread of its own that owns the terminal's
// output while the picture is shown. It sleeps until woken by a new
// picture, a signal's news or the call to stop; then, when the terminal's
// pace allows (terminal_pace.h), it takes the newest picture and writes
// what its way of drawing (picture_writer.h) makes of it. Writing
// can take as long as the terminal likes: the program's thread only ever
// copies its picture into the hand-over slot. A still picture wakes it
// for nothing. A picture of a text mode is drawn as the terminal's own
// characters (text_cells.h), any other by the way of drawing.
#ifndef VGA_HOST_TERMINAL_TERMINAL_PAINTER_H
#define VGA_HOST_TERMINAL_TERMINAL_PAINTER_H

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "contracts/latest_frame.h"
#include "host/terminal/picture_writer.h"
#include "host/terminal/terminal_colours.h"
#include "host/terminal/terminal_pace.h"
#include "host/terminal/text_cells.h"
#include "host/terminal/tty_mode.h"
#include "os/wake_pipe.h"

namespace vga {

class TerminalPainter {
public:
    // `cursor_shapes`: the terminal knows DECSCUSR. `cell_width` and
    // `cell_height`: a cell's pixels as the terminal said when asked, for a
    // terminal whose window size leaves them out (0: not said).
    TerminalPainter(TtyMode &tty, int out_fd, ColourDepth depth, bool cursor_shapes,
                    std::unique_ptr<PictureWriter> writer, int cell_width = 0, int cell_height = 0);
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

    // Program thread: bytes the painter writes between two frames (a mode
    // of the terminal turned on while the picture has it).
    void send_between_frames(const std::string &bytes);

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
    std::mutex between_mutex_;
    std::string between_frames_;   // send_between_frames's, not yet written

    // The painter's own, touched only on its thread.
    std::unique_ptr<FrameCopy> frame_;
    std::unique_ptr<PictureWriter> writer_;
    const int said_cell_width_, said_cell_height_;
    ColourMapper colours_;         // the text screen's
    TerminalPace pace_;
    bool frame_waiting_ = false;   // woken for a frame the pace held back
    bool pixels_valid_ = false;    // the terminal shows what the writer drew last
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
