// One way of drawing the picture in a terminal: what the painter's thread
// (terminal_painter.h) writes for each picture it takes. The way is chosen
// once, when the picture first takes the terminal, from what the terminal
// answers (terminal_answers.h) or VGA_TERMINAL_GRAPHICS:
//
//   half blocks (block_writer.cpp)  two pixels a character cell, in the
//                                   terminal's colours: every terminal
//   sixel (sixel_writer.cpp)        the pixels themselves, enlarged by whole
//                                   numbers, only the rows of cells that
//                                   changed
//   kitty (kitty_writer.cpp)        one image a changed picture, scaled by
//                                   the terminal into the cells it is given
//
// The painter owns the pace and the writing; a writer only turns pictures
// into bytes, so each way is tested by the bytes it makes.
#ifndef VGA_HOST_TERMINAL_PICTURE_WRITER_H
#define VGA_HOST_TERMINAL_PICTURE_WRITER_H

#include <memory>
#include <string>

#include "contracts/picture.h"
#include "host/terminal/terminal_answers.h"
#include "host/terminal/terminal_colours.h"

namespace vga {

// The terminal as the writer draws into it.
struct TerminalGeometry {
    int cols = 80, rows = 24;               // in character cells
    int cell_width = 0, cell_height = 0;    // a cell in pixels; 0 when the terminal does not say
};

class PictureWriter {
public:
    virtual ~PictureWriter() = default;

    // The terminal's size now; the next picture is drawn whole.
    virtual void relayout(const TerminalGeometry &geometry) = 0;
    // Appends to `out` what turns the terminal's picture into `picture`:
    // everything when `everything` (the terminal may have lost what it
    // showed) or after a relayout, else what changed since the picture
    // drawn before. Appends nothing for a picture that looks the same.
    virtual void draw(const Picture &picture, bool everything, std::string &out) = 0;
    // Written after the terminal is taken (modes this way needs), and before
    // it is given back (what undoes them, images deleted): short, for the
    // async-signal-safe restore.
    virtual std::string greeting() const { return ""; }
    // Appends what takes the writer's picture away before the cells show
    // text (an image would stay over them).
    virtual void give_way(std::string &) {}
    virtual std::string farewell() const { return ""; }
};

std::unique_ptr<PictureWriter> make_block_writer(ColourDepth depth);
std::unique_ptr<PictureWriter> make_sixel_writer(const TerminalAnswers &answers);
std::unique_ptr<PictureWriter> make_kitty_writer();

}  // namespace vga

#endif
