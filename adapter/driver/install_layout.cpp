#include "install_layout.h"

#include <filesystem>

#include "driver_paths.h"
#include <system_error>

namespace fs = std::filesystem;

namespace vga_cc {
namespace {

bool has_prelude(const fs::path &dos_headers) {
    std::error_code ec;
    return fs::is_regular_file(dos_headers / kPrelude, ec);
}

}  // namespace

std::optional<InstallLayout> find_install_layout(std::string &error) {
    std::error_code ec;
    const fs::path bin = fs::canonical("/proc/self/exe", ec).parent_path();
    // Installed: <prefix>/bin/vga-cc beside <prefix>/include/vgalib and <prefix>/lib.
    const fs::path prefix = bin / VGA_CC_BIN_TO_PREFIX;
    const fs::path installed = prefix / VGA_CC_INCLUDEDIR / "vgalib";
    if (has_prelude(installed / "dos"))
        return InstallLayout{(installed / "dos").lexically_normal().string(), installed.lexically_normal().string(),
                             (prefix / VGA_CC_LIBDIR).lexically_normal().string()};
    // In the build tree, before it is installed.
    if (!ec && fs::equivalent(bin, VGA_CC_BUILD_BINDIR, ec) && has_prelude(VGA_CC_SOURCE_DOS_HEADERS))
        return InstallLayout{VGA_CC_SOURCE_DOS_HEADERS, VGA_CC_SOURCE_ADAPTER_HEADERS, VGA_CC_BUILD_LIBDIR};
    error = "cannot find the DOS compatibility headers (" + (installed / "dos" / kPrelude).lexically_normal().string() +
            "): is vgalib installed whole?";
    return std::nullopt;
}

std::vector<std::string> dos_link_options(const InstallLayout &layout) {
    std::vector<std::string> o = {"-L" + layout.library_dir, "-Wl,-rpath," + layout.library_dir};
    // The adapter (with the DOS library surface), and the C library's
    // mathematics, which the DOS compilers' libraries held.
    for (const char *library : {VGA_CC_LINK_LIBRARIES}) o.push_back(std::string("-l") + library);
    o.push_back("-lm");
    return o;
}

}  // namespace vga_cc
