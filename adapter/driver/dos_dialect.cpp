#include "dos_dialect.h"

namespace vga_cc {

std::optional<DosCompiler> dos_compiler_named(const std::string &name) {
    if (name == "turbo-c" || name == "turboc" || name == "tc" || name == "borland") return DosCompiler::TurboC;
    if (name == "watcom") return DosCompiler::Watcom;
    if (name == "djgpp") return DosCompiler::Djgpp;
    return std::nullopt;
}

std::vector<std::string> dialect_options(DosCompiler compiler, Language language) {
    std::vector<std::string> o;
    // What each compiler predefined, and its plain char. Turbo C's memory
    // model is given as large: far data by default is what a flat address
    // space is closest to, and programs that insist on a model ask for it.
    switch (compiler) {
    case DosCompiler::TurboC:
        o = {"-D__TURBOC__=0x0201", "-D__MSDOS__=1", "-D__LARGE__=1", "-D__CDECL__=1", "-fsigned-char"};
        break;
    case DosCompiler::Watcom:
        // Watcom C/C++ 11 for 32-bit DOS (DOS/4GW): a flat model, char unsigned.
        o = {"-D__WATCOMC__=1100", "-D__386__=1", "-D__X86__=1", "-D__DOS__=1", "-D_DOS=1", "-DMSDOS=1",
             "-D__FLAT__=1", "-D_M_IX86=500", "-DM_I386=1", "-D_M_I386=1", "-funsigned-char"};
        break;
    case DosCompiler::Djgpp:
        o = {"-D__DJGPP__=2", "-D__DJGPP_MINOR__=5", "-D__DJGPP=2", "-DDJGPP=2", "-D__GO32__=1", "-DGO32=1",
             "-D__MSDOS__=1", "-D__MSDOS=1", "-DMSDOS=1", "-fsigned-char"};
        break;
    }
    // Not a Unix program: the GNU dialects' `unix` and `linux` are names a
    // DOS program may use, and its `#ifdef unix` branches are not for here.
    for (const char *name : {"unix", "linux"}) o.push_back(std::string("-U") + name);
    // Signed arithmetic wraps, as it did on those machines; old code puns
    // types through pointers; and address 0 is memory (the interrupt
    // vectors), not a null pointer to optimise away.
    for (const char *option : {"-fwrapv", "-fno-strict-aliasing", "-fno-delete-null-pointer-checks"})
        o.push_back(option);
    // The period's habits, which today's warnings flag: implicit int and
    // functions, K&R definitions, int and pointers mixed, `void main`,
    // pragmas of other compilers, multi-character constants, text after
    // #endif.
    static const char *const both[] = {
        "-Wno-int-to-pointer-cast", "-Wno-unknown-pragmas", "-Wno-multichar", "-Wno-overflow",
        "-Wno-return-type",         "-Wno-parentheses",     "-Wno-char-subscripts", "-Wno-format",
        "-Wno-endif-labels",        "-Wno-comment",         "-Wno-unused-result",   "-Wno-main",
        "-Wno-pointer-arith",       "-Wno-deprecated-declarations"};
    if (language == Language::C) {
        // Pre-standard C as gcc's GNU dialects read it (implicit int and
        // functions, K&R definitions), in the C99 one for its rule that a
        // program leaving main ends with status 0, with GNU C89's inline.
        // Globals defined in a header that two files include are one, as
        // the DOS linkers made them.
        for (const char *option : {"-std=gnu99", "-fgnu89-inline", "-fcommon", "-U__unix__", "-U__linux__", "-U__unix",
                                   "-U__linux"})
            o.push_back(option);
        static const char *const c_only[] = {"-Wno-implicit-int",
                                             "-Wno-implicit-function-declaration",
                                             "-Wno-int-conversion",
                                             "-Wno-incompatible-pointer-types",
                                             "-Wno-pointer-sign",
                                             "-Wno-pointer-to-int-cast",
                                             "-Wno-builtin-declaration-mismatch",
                                             "-Wno-discarded-qualifiers",
                                             "-Wno-old-style-definition",
                                             "-Wno-missing-parameter-type"};
        o.insert(o.end(), std::begin(c_only), std::end(c_only));
    } else {
        // C++ lenient about void * and string literals, as Borland C++ 3
        // was; the C++ of DJGPP's later compilers (their gcc's, std::optional
        // among it), where `register` is only a warning, turned off.
        for (const char *option : {"-std=gnu++17", "-fpermissive", "-Wno-write-strings", "-Wno-narrowing",
                                   "-Wno-register", "-Wno-deprecated"})
            o.push_back(option);
    }
    o.insert(o.end(), std::begin(both), std::end(both));
    return o;
}

}  // namespace vga_cc
