#include "host/terminal/terminal_answers.h"

#include <cstdlib>
#include <vector>

namespace vga {

bool parse_graphics_way(const std::string &text, GraphicsWay &out) {
    if (text == "kitty") out = GraphicsWay::Kitty;
    else if (text == "sixel") out = GraphicsWay::Sixel;
    else if (text == "blocks") out = GraphicsWay::Blocks;
    else return false;
    return true;
}

const char *graphics_way_name(GraphicsWay way) {
    switch (way) {
    case GraphicsWay::Kitty: return "kitty";
    case GraphicsWay::Sixel: return "sixel";
    case GraphicsWay::Blocks: break;
    }
    return "blocks";
}

// The kitty query: image 31, one RGB pixel, only asked about (a=q), so
// nothing is kept or shown. Then the colour registers and the largest
// image, the cell and text area in pixels, the two sixel modes the picture
// sets (to put back as they were), and DA1.
const char kGraphicsQuestions[] =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[?1;1;0S\x1b[?2;1;0S"
    "\x1b[16t\x1b[14t"
    "\x1b[?80$p\x1b[?8452$p"
    "\x1b[c";

namespace {

std::vector<int> numbers(const std::string &list) {
    std::vector<int> out;
    size_t at = 0;
    while (at <= list.size()) {
        const size_t end = list.find(';', at);
        const std::string n = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
        out.push_back(n.empty() ? 0 : std::atoi(n.c_str()));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

// One CSI answer: true when it was one of ours.
bool take_csi(bool is_private, const std::string &list, char final, TerminalAnswers &out) {
    const std::vector<int> p = numbers(list);
    if (is_private && final == 'c') {
        out.device_attributes = true;
        // The first number is the terminal's class; the attributes follow.
        for (size_t i = 1; i < p.size(); i++)
            if (p[i] == 4) out.sixel = true;
        return true;
    }
    if (is_private && final == 'S' && p.size() >= 3) {
        if (p[1] != 0) return true;   // the terminal refused the question
        if (p[0] == 1) out.colour_registers = p[2];
        if (p[0] == 2 && p.size() >= 4) {
            out.largest_width = p[2];
            out.largest_height = p[3];
        }
        return true;
    }
    if (!is_private && final == 't' && p.size() == 3 && (p[0] == 6 || p[0] == 4)) {
        (p[0] == 6 ? out.cell_height : out.text_height) = p[1];
        (p[0] == 6 ? out.cell_width : out.text_width) = p[2];
        return true;
    }
    return false;
}

}  // namespace

void read_terminal_answers(const std::string &input, TerminalAnswers &out, std::string &rest) {
    size_t at = 0;
    while (at < input.size()) {
        if (input.compare(at, 3, "\x1b_G") == 0) {
            const size_t end = input.find("\x1b\\", at);
            if (end != std::string::npos) {
                const std::string body = input.substr(at + 3, end - at - 3);
                if (body.compare(0, 5, "i=31;") == 0 && body.substr(5) == "OK") out.kitty = true;
                at = end + 2;
                continue;
            }
        }
        if (input.compare(at, 2, "\x1b[") == 0) {
            size_t i = at + 2;
            const bool is_private = i < input.size() && input[i] == '?';
            if (is_private) i++;
            const size_t list = i;
            while (i < input.size() && ((input[i] >= '0' && input[i] <= '9') || input[i] == ';')) i++;
            if (is_private && input.compare(i, 2, "$y") == 0) {
                const std::vector<int> p = numbers(input.substr(list, i - list));
                if (p.size() == 2 && p[0] == 80) out.sixel_scrolling_mode = p[1];
                if (p.size() == 2 && p[0] == 8452) out.cursor_beside_image_mode = p[1];
                at = i + 2;
                continue;
            }
            if (i < input.size() && take_csi(is_private, input.substr(list, i - list), input[i], out)) {
                at = i + 1;
                continue;
            }
        }
        rest += input[at++];
    }
}

bool graphics_not_worth_asking(const std::string &term) {
    return term.compare(0, 4, "tmux") == 0 || term.compare(0, 6, "screen") == 0 || term.compare(0, 5, "linux") == 0;
}

GraphicsWay choose_graphics_way(const TerminalAnswers &answers) {
    if (answers.kitty) return GraphicsWay::Kitty;
    if (answers.sixel) return GraphicsWay::Sixel;
    return GraphicsWay::Blocks;
}

}  // namespace vga
