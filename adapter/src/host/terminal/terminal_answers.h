// What a terminal says of its graphics when asked, and the way of drawing
// chosen from it.
//
// The questions go out together, DA1 (primary device attributes) last:
// every terminal answers DA1, and answers in order, so once DA1's answer is
// in, every answer the terminal will give has come. A terminal of the kitty
// graphics protocol answers its query (a one-pixel image, only asked about)
// with OK; a sixel terminal lists 4 among DA1's attributes and may say its
// colour registers and largest image (XTSMGRAPHICS). The cell's and the text
// area's size in pixels come from XTWINOPS 16 and 14, for a terminal whose
// window size (TIOCGWINSZ) leaves the pixels out.
//
// tmux and screen answer DA1 themselves and pass no image through, so
// inside them nothing is asked and the cells are half blocks.
#ifndef VGA_HOST_TERMINAL_TERMINAL_ANSWERS_H
#define VGA_HOST_TERMINAL_TERMINAL_ANSWERS_H

#include <string>

namespace vga {

enum class GraphicsWay { Blocks, Sixel, Kitty };

// "kitty", "sixel" or "blocks" (VGA_TERMINAL_GRAPHICS); false for anything else.
bool parse_graphics_way(const std::string &text, GraphicsWay &out);
const char *graphics_way_name(GraphicsWay way);

// The questions, as written to the terminal.
extern const char kGraphicsQuestions[];

struct TerminalAnswers {
    bool device_attributes = false;   // DA1 answered: nothing more will come
    bool sixel = false;               // DA1 lists 4
    bool kitty = false;               // the kitty query answered OK
    int colour_registers = 0;         // 0: not said
    int largest_width = 0, largest_height = 0;   // the largest sixel image; 0: not said
    int cell_width = 0, cell_height = 0;         // in pixels; 0: not said
    int text_width = 0, text_height = 0;         // the text area, in pixels; 0: not said
    // DECRQM of sixel scrolling (80) and of the cursor beside an image
    // (8452): 1 set, 2 reset, 0 not said.
    int sixel_scrolling_mode = 0, cursor_beside_image_mode = 0;
};

// Reads the answers found in `input` (what the terminal sent, keys typed
// meanwhile among them) into `out`. The bytes that are no answer are left in
// `rest`, in order, for the keyboard.
void read_terminal_answers(const std::string &input, TerminalAnswers &out, std::string &rest);

// True when TERM names a multiplexer that passes no images (tmux, screen),
// or a terminal that has none (the Linux console): not worth asking.
bool graphics_not_worth_asking(const std::string &term);

// The best way the answers allow: kitty's protocol (true colour, scaled by
// the terminal), else sixel, else half blocks.
GraphicsWay choose_graphics_way(const TerminalAnswers &answers);

}  // namespace vga

#endif
