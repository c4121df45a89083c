// vga-cc and vga-c++: gcc as the DOS compilers were to the sources written
// for them. Each source (and each of the user's headers it includes) is
// copied to a private folder with the DOS fixes applied and a #line that
// keeps every message on the user's own file and line; gcc compiles the
// copies with the dialect of the compiler the program was written for and
// the prelude that makes that compiler's keywords known; the program is
// linked with the adapter. As CMake's compiler launcher (--vga-launcher)
// it does the same to the one compile CMake gives it.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "assembly_verdict.h"
#include "command_line.h"
#include "driver_paths.h"
#include "install_layout.h"
#include "planar_hooks.h"
#include "run_process.h"
#include "source_copies.h"
#include "web_target.h"

namespace fs = std::filesystem;
using namespace vga_cc;

namespace {

// A signal sent to the driver alone (not to its terminal's whole process
// group) is passed on to gcc, so that the driver can remove its folder and
// end as the signal asks, without waiting out the compile.
volatile sig_atomic_t stop_signal = 0;
void note_signal(int signal) {
    stop_signal = signal;
    if (running_child > 0) kill(running_child, signal);
}

const char *program_name = "vga-cc";

int fail(const std::string &message) {
    std::fprintf(stderr, "%s: %s\n", program_name, message.c_str());
    return 1;
}

void usage() {
    std::printf(
        "usage: %s [--dos-compiler=turbo-c|watcom|djgpp] [gcc's options] FILE...\n"
        "Builds a DOS program's sources as they stand, and links it with the emulated VGA adapter.\n"
        "  --dos-compiler=NAME  the compiler the sources were written for: its macros and its char\n"
        "                       (turbo-c, the default: __TURBOC__, __MSDOS__, char signed;\n"
        "                       watcom: __WATCOMC__, __386__, __DOS__, char unsigned;\n"
        "                       djgpp: __DJGPP__, __GO32__, __MSDOS__, char signed)\n"
        "  --vga-launcher CC    run as a compiler launcher: fix the sources of CC's command, add no libraries\n"
        "  --no-vga-planar      leave out the memory-access hooks every access through a pointer is\n"
        "                       compiled with (for programs that write video memory in Mode X and the\n"
        "                       16-colour modes; --vga-planar asks for them by name)\n"
        "  --web                the program as a web page (-o PROG.html, one file that opens from\n"
        "                       file://), with Debian's emscripten and the adapter built for the browser\n"
        "  --web-build=DIR      that build's folder (default: the tree's build-web/, made by scripts/web)\n"
        "Every other option is gcc's. int stays 32 bits (long 64): code that relies on 16-bit overflow\n"
        "does not keep it.\n",
        program_name);
}

// Where gcc writes the dependency list of a compile, if it writes one.
std::optional<std::string> depfile_of(const DriverCommand &c, const std::string &source) {
    if (c.depfile) return c.depfile;
    if (c.lists_dependencies) return c.output;  // or standard output, which the driver takes in
    if (!c.writes_depfile) return std::nullopt;
    fs::path base = c.output ? fs::path(*c.output) : fs::path(source).filename();
    return base.replace_extension(".d").string();
}

void print_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::cout << in.rdbuf();
    std::cout.flush();
}

struct Step {
    std::vector<std::string> argv;
    bool capture = false;
};

// Runs a step, and gives gcc's messages as the user is to see them.
int run_step(const Step &step) {
    ProcessResult r = run_process(step.argv, step.capture);
    if (!step.capture) return r.status;
    if (r.status != 0) {
        if (auto verdict = assembly_verdict(r.stderr_text)) {
            std::fprintf(stderr, "%s\n", verdict->c_str());
            return 1;
        }
    }
    std::fputs(r.stderr_text.c_str(), stderr);
    return r.status;
}

}  // namespace

int main(int argc, char **argv) {
#ifdef VGA_CC_CXX
    const bool cxx_driver = true;
    program_name = "vga-c++";
#else
    const bool cxx_driver = false;
#endif
    const DriverCommand c = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (!c.error.empty()) return fail(c.error);
    if (c.help) {
        usage();
        return 0;
    }
    if (c.version) {
        std::printf("%s (vgalib %s): gcc for DOS sources, on the emulated VGA adapter\n", program_name, VGA_CC_VERSION);
        return 0;
    }

    // The hooks, unless left out: gcc cannot combine them with another
    // sanitizer's checks, the user's or those of a sanitizer build of the
    // adapter (whose runtime has the hooks' names).
    bool planar = c.planar_hooks;
    if (planar && c.web) {
        // emcc is clang, whose kernel-address checks are not for WebAssembly.
        planar = false;
        if (c.planar_asked)
            std::fprintf(stderr,
                         "%s: --vga-planar cannot go with --web: a page has no memory-access hooks (clang has no "
                         "kernel-address checks for WebAssembly); compiled without them, so stores through pointers "
                         "in Mode X and the 16-colour modes are not seen in the page\n",
                         program_name);
    }
    if (planar) {
        std::string other;
        for (const Arg &arg : c.args)
            for (const std::string &w : arg.words)
                if (w.rfind("-fsanitize=", 0) == 0 &&
                    (w.find("address") != std::string::npos || w.find("thread") != std::string::npos))
                    other = w;
        if (VGA_CC_ADAPTER_SANITIZED) other = "the adapter's sanitizer build";
        if (!other.empty()) {
            planar = false;
            if (c.planar_asked)
                std::fprintf(stderr, "%s: --vga-planar cannot go with %s; compiled without the memory-access hooks\n",
                             program_name, other.c_str());
        }
    }

    // What to build against.
    std::string compiler = cxx_driver ? "g++" : "gcc";
    std::optional<WebLayout> web;
    if (c.web) {
        compiler = cxx_driver ? "em++" : "emcc";
        std::string error;
        web = find_web_layout(c.web_build, error);
        if (!web) return fail(error);
        // Debian's emscripten finds its JavaScript modules through NODE_PATH.
        setenv("NODE_PATH", "/usr/share/nodejs", 0);
    }
    std::optional<InstallLayout> layout;
    std::string dos_headers;
    if (c.launched_compiler) {
        compiler = *c.launched_compiler;
        // CMake's command names the compatibility headers' folder itself.
        std::vector<std::string> candidates = c.include_dirs;
        candidates.insert(candidates.end(), c.system_dirs.begin(), c.system_dirs.end());
        for (const std::string &dir : candidates) {
            std::error_code ec;
            if (fs::is_regular_file(fs::path(dir) / kPrelude, ec)) {
                dos_headers = dir;
                break;
            }
        }
        if (dos_headers.empty())
            return fail("the compile is not given the DOS compatibility headers (link the target with vgalib::dos)");
    } else {
        std::string error;
        layout = find_install_layout(error);
        if (!layout) return fail(error);
        dos_headers = layout->dos_headers;
    }
    const std::string prelude = (fs::path(dos_headers) / kPrelude).string();

    // Where includes are searched, as gcc will search them.
    HeaderSearch search;
    search.quote_dirs = c.quote_dirs;
    for (const std::string &dir : c.include_dirs) {
        std::error_code ec;
        const bool ours = fs::is_regular_file(fs::path(dir) / kPrelude, ec) ||
                          fs::is_regular_file(fs::path(dir) / "vga/adapter.h", ec);
        search.include_dirs.push_back(SearchDir{dir, ours ? Owner::Ours : Owner::User});
    }
    if (layout) {
        search.include_dirs.push_back(SearchDir{layout->dos_headers, Owner::Ours});
        search.include_dirs.push_back(SearchDir{layout->adapter_headers, Owner::Ours});
    }
    search.system_dirs = c.system_dirs;
    search.compiler_dirs = [compiler](Language language) {
        return compiler_include_dirs(compiler, language == Language::Cxx);
    };

    struct sigaction action = {};
    action.sa_handler = note_signal;
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);

    int status = 0;
    {
        std::string error;
        SourceCopies copies(search, error);
        if (!error.empty()) return fail(error);
        copies.set_page(c.web);

        // The options of one source's compile: the dialect first, so the
        // user's own options (a -std, a -W) come after it and win.
        const auto compile_argv = [&](const Arg &source, const std::string &copy, bool own_output) {
            std::vector<std::string> a = {compiler};
            for (const std::string &o : dialect_options(c.dos, source.language)) a.push_back(o);
            if (web)
                for (const std::string &o : web_compile_options()) a.push_back(o);
            // GCC's kernel-address instrumentation, its checks inline (every
            // load and store through a pointer reads a shadow byte, the stack
            // and globals left out): the adapter's runtime keeps the window's
            // shadow poisoned while it is not the planes, and carries out the
            // accesses reported there against them.
            if (planar)
                for (const std::string &o : planar_compile_options()) a.push_back(o);
            a.push_back("-include");
            a.push_back(prelude);
            for (const Arg &arg : c.args) {
                if (arg.kind == ArgKind::Source || arg.kind == ArgKind::LinkOnly) continue;
                if (!own_output && (arg.kind == ArgKind::Output || arg.kind == ArgKind::Dependency)) continue;
                a.insert(a.end(), arg.words.begin(), arg.words.end());
            }
            if (layout) {
                a.push_back("-isystem");
                a.push_back(layout->dos_headers);
                a.push_back("-isystem");
                a.push_back(layout->adapter_headers);
            }
            a.push_back("-x");
            a.push_back(source.language == Language::C ? "c" : "c++");
            a.push_back(copy);
            a.push_back("-x");
            a.push_back("none");
            return a;
        };

        std::vector<std::string> objects;  // in the sources' order, for the link
        for (const Arg &source : c.args) {
            if (source.kind != ArgKind::Source) continue;
            if (stop_signal) break;
            const std::string &original = source.words[0];
            const std::string copy = copies.copy_source(original, source.language, error);
            if (copy.empty()) {
                fail(error);
                status = 1;
                continue;
            }
            Step step;
            step.capture = copies.assembly_sites() > 0;
            if (c.stop == Stop::Link) {
                const std::string object =
                    (fs::path(copies.folder()) / (std::to_string(objects.size()) + ".o")).string();
                step.argv = compile_argv(source, copy, false);
                step.argv.insert(step.argv.end(), {"-c", "-o", object});
                objects.push_back(object);
            } else {
                step.argv = compile_argv(source, copy, true);
            }
            // A list of dependencies gcc would print is written to a file
            // first, to be printed with the user's names.
            std::string listed;
            if (c.lists_dependencies && !c.depfile && !c.output) {
                listed = (fs::path(copies.folder()) / "dependencies").string();
                step.argv.insert(step.argv.end(), {"-MF", listed});
            }
            const int step_status = run_step(step);
            if (step_status != 0) {
                status = step_status;
                continue;
            }
            if (!listed.empty()) {
                restore_dependency_names(listed, copies.copies());
                print_file(listed);
            } else if (c.stop != Stop::Link) {
                if (auto depfile = depfile_of(c, original)) restore_dependency_names(*depfile, copies.copies());
            }
        }

        if (c.stop == Stop::Link && status == 0 && !stop_signal) {
            // A page is linked as a script, which the page's shell is then
            // written around (emcc's own -o x.html fails when optimising).
            const std::string page = c.output.value_or("a.html");
            const bool as_page = web && fs::path(page).extension() == ".html";
            const std::string script = (fs::path(copies.folder()) / "page.js").string();
            std::vector<std::string> a = {compiler};
            size_t next_object = 0;
            for (const Arg &arg : c.args) {
                if (arg.kind == ArgKind::Dependency) continue;
                if (arg.kind == ArgKind::Output && as_page) continue;
                if (arg.kind == ArgKind::Source) a.push_back(objects[next_object++]);
                else a.insert(a.end(), arg.words.begin(), arg.words.end());
            }
            if (as_page) a.insert(a.end(), {"-o", script});
            else if (web && !c.output) a.insert(a.end(), {"-o", "a.js"});
            if (web)
                for (const std::string &o : web_link_options(*web)) a.push_back(o);
            else if (layout)
                for (const std::string &o : dos_link_options(*layout)) a.push_back(o);
            if (planar)
                for (const std::string &o : planar_link_options()) a.push_back(o);
            status = run_process(a, false).status;
            if (status == 0 && as_page && !stop_signal) {
                const std::string why = write_web_page(*web, script, page, fs::path(page).stem().string());
                if (!why.empty()) status = fail(why);
            }
        }
    }
    if (stop_signal) {
        signal(stop_signal, SIG_DFL);
        raise(stop_signal);
    }
    return status;
}
