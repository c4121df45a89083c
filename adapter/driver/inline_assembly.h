// Inline assembly of the small kind DOS programs wrote most (a mode set
// through int 10h, a port or two, `hlt` until the next tick), carried out
// in C on the program's register file instead of as x86 code, which the
// emulated PC does not run.
//
// The instructions understood are those that need no flags and no memory
// operand: mov, add, sub, and, or, xor, not, neg, inc, dec, shl, shr, sal,
// sar, xchg, push, pop, in, out, int, hlt, cli, sti, nop, on the 8- and
// 16-bit general registers, ds and es, numbers (13h, 0x13, 19, 101b, 'A')
// and the program's variables by name (`mov al, mode`, `mov word ptr
// count, ax`). A block with anything else (a label, a jump, a compare, a
// memory operand in brackets) is not translated: the caller keeps its
// one-line verdict for it, naming what stopped the translation.
//
// Statements are separated by new lines (and by `;` in the one-statement
// form `asm mov ax, 13h;` of Turbo C); in a braced block `;` starts a
// comment, as it does for the assemblers of Watcom and Microsoft C. The
// translation keeps every line where it was.
#pragma once

#include <string>
#include <string_view>

namespace vga_cc {

struct AssemblyTranslation {
    bool translated = false;
    std::string c;            // the C statements, with as many line ends as the assembly had
    std::string unsupported;  // otherwise: the first instruction or operand not understood, as written
};

// `body`: the assembly between the braces of a block, or one statement.
AssemblyTranslation translate_assembly(std::string_view body, bool braced);

}  // namespace vga_cc
