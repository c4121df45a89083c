// Where the driver finds what it builds against: the compatibility headers
// (with the prelude every file starts with), the adapter's header and the
// adapter library. Installed, they are found from the driver's own place
// (bin/ beside include/ and lib/ of the same prefix), so an installation can
// be moved; the driver in the build tree uses the source tree's headers and
// the build's library.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vga_cc {

struct InstallLayout {
    std::string dos_headers;      // holds dos.h, conio.h, vga_dos/prelude.h
    std::string adapter_headers;  // holds vga/adapter.h
    std::string library_dir;      // holds the adapter library
};

// The prelude's name below the compatibility headers' folder.
inline constexpr const char *kPrelude = "vga_dos/prelude.h";

// `error` names the places looked at when there is none.
std::optional<InstallLayout> find_install_layout(std::string &error);

// The libraries a DOS program is linked with, in order.
std::vector<std::string> dos_link_options(const InstallLayout &layout);

}  // namespace vga_cc
