#include "command_line.h"

#include <strings.h>

#include <algorithm>

namespace vga_cc {
namespace {

// gcc's options whose value may be the next argument.
bool takes_value(const std::string &option) {
    static const char *const with_value[] = {
        "-o",        "-I",       "-iquote",        "-isystem",    "-idirafter",   "-include", "-imacros",
        "-D",        "-U",       "-x",             "-MF",         "-MT",          "-MQ",      "-L",
        "-l",        "-Xlinker", "-Xpreprocessor", "-Xassembler", "-u",           "-T",       "-e",
        "-aux-info", "--param",  "-iprefix",       "-iwithprefix", "-isysroot",   "-specs",   "-z",
        "--embed-file"};
    return std::any_of(std::begin(with_value), std::end(with_value), [&](const char *o) { return option == o; });
}

bool starts_with(const std::string &s, const char *prefix) { return s.rfind(prefix, 0) == 0; }

// The value of an option written `-Ipath` or `-I path`.
std::optional<std::string> value_of(const std::vector<std::string> &words, const char *option) {
    const std::string &a = words[0];
    if (words.size() > 1) return a == option ? std::optional<std::string>(words[1]) : std::nullopt;
    if (starts_with(a, option) && a.size() > std::char_traits<char>::length(option))
        return a.substr(std::char_traits<char>::length(option));
    return std::nullopt;
}

ArgKind kind_of_option(const std::string &a) {
    if (a == "-o" || starts_with(a, "-o")) return ArgKind::Output;
    if (a == "-MD" || a == "-MMD" || a == "-MP" || starts_with(a, "-MF") || starts_with(a, "-MT") ||
        starts_with(a, "-MQ"))
        return ArgKind::Dependency;
    if (starts_with(a, "-l") || starts_with(a, "-L") || starts_with(a, "-Wl,") || a == "-Xlinker" || a == "-u" ||
        a == "-T" || a == "-z" || a == "-static" || a == "-shared" || a == "-rdynamic" || a == "--embed-file")
        return ArgKind::LinkOnly;
    return ArgKind::Option;
}

}  // namespace

size_t DriverCommand::source_count() const {
    return static_cast<size_t>(std::count_if(args.begin(), args.end(), [](const Arg &a) { return a.kind == ArgKind::Source; }));
}

std::optional<Language> source_language(const std::string &path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
    const std::string ext = path.substr(dot + 1);
    if (strcasecmp(ext.c_str(), "c") == 0) return Language::C;
    for (const char *cxx : {"cpp", "cxx", "cc", "c++", "cp"})
        if (strcasecmp(ext.c_str(), cxx) == 0) return Language::Cxx;
    return std::nullopt;
}

DriverCommand parse_command_line(const std::vector<std::string> &argv) {
    DriverCommand c;
    std::optional<Language> forced;  // -x c / -x c++ until -x none
    bool forced_other = false;       // -x of another language: its files are gcc's alone
    for (size_t i = 0; i < argv.size(); ++i) {
        const std::string &a = argv[i];
        if (a == "--vga-launcher" && !c.launched_compiler) {
            if (i + 1 >= argv.size()) {
                c.error = "--vga-launcher needs the compiler to run";
                return c;
            }
            c.launched_compiler = argv[++i];
            continue;
        }
        if (starts_with(a, "--dos-compiler=")) {
            const std::string name = a.substr(15);
            if (auto dos = dos_compiler_named(name)) {
                c.dos = *dos;
            } else {
                c.error = "unknown --dos-compiler '" + name + "' (turbo-c, watcom or djgpp)";
                return c;
            }
            continue;
        }
        if (a == "--vga-planar") {
            c.planar_hooks = true;
            c.planar_asked = true;
            continue;
        }
        if (a == "--no-vga-planar") {
            c.planar_hooks = false;
            c.planar_asked = false;
            continue;
        }
        if (a == "--web") {
            c.web = true;
            continue;
        }
        if (starts_with(a, "--web-build=")) {
            c.web = true;
            c.web_build = a.substr(12);
            continue;
        }
        if (a == "--help") {
            c.help = true;
            continue;
        }
        if (a == "--version") {
            c.version = true;
            continue;
        }
        if (a.empty() || a[0] != '-' || a == "-") {  // an input file
            Arg input{{a}, ArgKind::LinkOnly, Language::C};
            const std::optional<Language> language = forced_other ? std::nullopt : forced ? forced : source_language(a);
            if (language) {
                input.kind = ArgKind::Source;
                input.language = *language;
            } else if (forced_other) {
                input.kind = ArgKind::Option;  // compiled by gcc as the -x before it says
            }
            c.args.push_back(input);
            continue;
        }
        Arg arg{{a}, kind_of_option(a), Language::C};
        if (takes_value(a)) {
            if (i + 1 >= argv.size()) {
                c.error = "'" + a + "' needs a value";
                return c;
            }
            arg.words.push_back(argv[++i]);
        }
        if (auto x = value_of(arg.words, "-x")) {
            // -x c and -x c++ are vga-cc's to give (each source is compiled
            // with its own); another language's files are left to gcc.
            const bool was_other = forced_other;
            forced.reset();
            forced_other = false;
            if (*x == "c") forced = Language::C;
            else if (*x == "c++") forced = Language::Cxx;
            else if (*x != "none") forced_other = true;
            if (forced_other || was_other) c.args.push_back(Arg{{"-x", forced_other ? *x : "none"}, ArgKind::Option, Language::C});
            continue;
        }
        if (a == "-c") c.stop = std::max(c.stop, Stop::Compile);
        else if (a == "-S") c.stop = std::max(c.stop, Stop::Assemble);
        else if (a == "-E" || a == "-M" || a == "-MM") c.stop = Stop::Preprocess;
        if (a == "-MD" || a == "-MMD") c.writes_depfile = true;
        if (a == "-M" || a == "-MM") c.lists_dependencies = true;
        if (auto v = value_of(arg.words, "-o")) c.output = *v;
        else if (auto mf = value_of(arg.words, "-MF")) c.depfile = *mf;
        else if (auto q = value_of(arg.words, "-iquote")) c.quote_dirs.push_back(*q);
        else if (auto s = value_of(arg.words, "-isystem")) c.system_dirs.push_back(*s);
        else if (auto s2 = value_of(arg.words, "-idirafter")) c.system_dirs.push_back(*s2);
        else if (!starts_with(a, "-include") && !starts_with(a, "-imacros") && !starts_with(a, "-iprefix")) {
            if (auto dir = value_of(arg.words, "-I")) c.include_dirs.push_back(*dir);
        }
        c.args.push_back(arg);
    }
    if (c.web && c.launched_compiler) c.error = "--web cannot go with --vga-launcher (CMake's pages: vgalib_add_web_page)";
    if (c.output && c.stop != Stop::Link && c.source_count() > 1)
        c.error = "cannot give -o with -c, -S or -E and more than one source";
    return c;
}

}  // namespace vga_cc
