// How gcc is asked to read a DOS source as the compiler it was written for
// read it: that compiler's predefined macros and `char`, pre-standard C,
// common globals, and quiet about the period's habits.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vga_cc {

enum class DosCompiler { TurboC, Watcom, Djgpp };
enum class Language { C, Cxx };

// "turbo-c" (also "borland", "tc"), "watcom", "djgpp".
std::optional<DosCompiler> dos_compiler_named(const std::string &name);

// The options that come before the user's own, so the user's win.
std::vector<std::string> dialect_options(DosCompiler compiler, Language language);

}  // namespace vga_cc
