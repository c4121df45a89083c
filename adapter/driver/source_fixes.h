// The lexical fixes that let a modern gcc read a source file the way the DOS
// compilers read it, each keeping the file's lines where they were (so one
// `#line` at the top makes every message name the user's file and line):
//
//   - CR LF line ends become LF; a Ctrl-Z ends the file, as it did for DOS.
//   - A hexadecimal number followed by `+` or `-` (`0xfa6e+j`) is one
//     preprocessing number to a C89 preprocessor (the `e+` of an exponent);
//     the old compilers ended the number there. A space is put between.
//   - `exit()` called without its status (K&R habit) is given status 0, and
//     `void main` is `int main`, so a program that ends by leaving main ends
//     with status 0.
//   - Inline assembly of the small kind (`asm`, `_asm`, `__asm` blocks of
//     moves, ports, int, hlt: inline_assembly.h) becomes C on the
//     program's register file. Any other (a jump, a memory operand, gcc's
//     `__asm__`, Watcom's `#pragma aux NAME = ...`) is preceded by a `GCC
//     error` pragma that names the construct and what stopped it: only the
//     compiler knows whether the code is in a branch that is compiled, so
//     the one-line verdict is left to it.
//   - For a page (vga-cc --web), a segment and offset written as one
//     32-bit number and made a pointer by a cast (`(char far *)0xA0000000L`)
//     becomes the PC's linear address where the page keeps that memory
//     (0xA0000L), as the page's MK_FP makes it.
//   - Each `#include` is offered to the caller, who may respell it (the
//     name's case, backslashes, the fixed copy of a header).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vga_cc {

// The text gcc prints for the assembly pragma, after "error: ".
inline constexpr std::string_view kAssemblyVerdict = "inline assembly (";

struct IncludeDirective {
    int line = 0;         // 1-based, in the original file
    bool angled = false;  // <name> rather than "name"
    std::string name;     // as spelled, without its delimiters
};

// The directive's new spelling, delimiters included ("\"/tmp/x/1/GFX.H\"",
// "<stdio.h>"), or empty to leave it as written.
using IncludeRewrite = std::function<std::string(const IncludeDirective &)>;

struct FixedSource {
    std::string text;
    int assembly_sites = 0;       // inline assembly constructs marked
    int assembly_translated = 0;  // inline assembly blocks made into C
};

// `shown_name` is the name messages give the file (`#line 1 "shown_name"`).
FixedSource fix_dos_source(std::string_view raw, const std::string &shown_name, const IncludeRewrite &rewrite,
                           bool page = false);

// A name as a C string literal: quotes, with `"` and `\` escaped.
std::string quoted(std::string_view text);

}  // namespace vga_cc
