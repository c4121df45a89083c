// gcc's command line as vga-cc reads it: which arguments are sources to
// read through the DOS fixes, where headers are searched, what the run is
// to produce, and vga-cc's own options (which gcc never sees).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dos_dialect.h"

namespace vga_cc {

enum class Stop { Link, Compile, Assemble, Preprocess };  // none, -c, -S, -E

// One argument with the value that belongs to it, and what it is to the
// steps vga-cc runs: a compile is given the options but not what only the
// linker reads, the link everything but the sources' options of output.
enum class ArgKind {
    Option,      // for every step
    LinkOnly,    // -l, -L, -Wl, -Xlinker, -u, -T, -z, and objects, libraries
    Output,      // -o
    Dependency,  // -MD, -MMD, -MF, -MT, -MQ, -MP
    Source,      // a C or C++ source, read through the DOS fixes
};

struct Arg {
    std::vector<std::string> words;
    ArgKind kind = ArgKind::Option;
    Language language = Language::C;  // of a Source
};

struct DriverCommand {
    std::vector<Arg> args;  // the user's, in order, vga-cc's own and -x c / -x c++ taken out
    Stop stop = Stop::Link;
    std::optional<std::string> output;   // -o
    std::optional<std::string> depfile;  // -MF
    bool writes_depfile = false;         // -MD or -MMD
    bool lists_dependencies = false;     // -M or -MM: the list is the output
    std::vector<std::string> quote_dirs, include_dirs, system_dirs;  // -iquote, -I, -isystem / -idirafter
    DosCompiler dos = DosCompiler::TurboC;
    // Every access through a pointer compiled with the adapter's
    // memory-access hooks, for video memory in the unchained and planar
    // modes: the default; --no-vga-planar leaves them out, --vga-planar asks
    // for them by name.
    bool planar_hooks = true;
    bool planar_asked = false;
    // --web: the program as a web page (emcc, the adapter built for the
    // browser); --web-build=DIR: that build's folder.
    bool web = false;
    std::string web_build;
    std::optional<std::string> launched_compiler;  // --vga-launcher COMPILER: run as CMake's compiler launcher
    bool help = false, version = false;
    std::string error;  // a command vga-cc cannot take, said in one line

    size_t source_count() const;
};

// The language of a source file by its name, as the DOS compilers chose
// it: `.c` and `.C` are C, `.cpp`, `.cxx`, `.cc` in any case C++; other
// files (objects, libraries, assembly) are not sources.
std::optional<Language> source_language(const std::string &path);

DriverCommand parse_command_line(const std::vector<std::string> &argv);

}  // namespace vga_cc
