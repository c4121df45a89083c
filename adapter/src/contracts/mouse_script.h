// VGA_MOUSE's text: the mouse's steps of a headless, scripted run.
//
//   STEP [SEP STEP]...   SEP: spaces or ';'
//   STEP: REFRESH:X,Y[:BUTTONS]
//
// REFRESH counts refreshes from the start (as VGA_KEY_AFTER does), never
// fewer than the step before's; X,Y is a pixel of the picture shown then
// (0-319, 0-199 in mode 0x13; past its edge it is the edge); BUTTONS is
// any of L, R, M held, and a step without it has every button released. A
// click is two steps: "10:100,50:L 11:100,50".
#ifndef VGA_CONTRACTS_MOUSE_SCRIPT_H
#define VGA_CONTRACTS_MOUSE_SCRIPT_H

#include <string>
#include <vector>

#include "contracts/settings.h"

namespace vga {

// False, with a one-line message naming the step, for text not of that form.
bool parse_mouse_script(const std::string &text, std::vector<MouseStep> &out, std::string &error);

}  // namespace vga

#endif
