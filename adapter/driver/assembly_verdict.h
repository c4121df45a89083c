// What gcc said about a build that met inline assembly, made into the one
// line a user needs: the first place the compiled code uses assembly, and
// how many more there are. The rest of gcc's messages follow from the
// assembly it cannot read and are left out.
#pragma once

#include <optional>
#include <string>

namespace vga_cc {

// The line to print, or nothing when gcc did not reach inline assembly in
// code it compiled (its messages are then the user's to read as they are).
std::optional<std::string> assembly_verdict(const std::string &gcc_stderr);

}  // namespace vga_cc
