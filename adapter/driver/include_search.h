// Where an `#include` of a DOS source leads, found as DOS found it: names
// in any case (DOS file names have none), backslashes as separators, a
// drive and directory of the author's machine (`C:\TC\INCLUDE\DOS.H`)
// taken as the file's own name. gcc's own order of search first, and its
// exact match, so a name gcc finds is found where gcc finds it; only a name
// it would not find is looked for in any case.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vga_cc {

// Whose folder: the user's files are read through the fixes and copied;
// ours (the compatibility headers) and the system's are only named.
enum class Owner { User, Ours, System };

struct SearchDir {
    std::string path;
    Owner owner = Owner::User;
};

struct FoundInclude {
    std::string path;      // the file found
    std::string relative;  // its name below the folder it was found in, in the file's own case
    Owner owner = Owner::User;
};

// The name as spelled, in the host's terms: `\` taken as `/`, a drive
// letter and the folders before the name dropped with it.
std::string host_include_name(const std::string &spelled);

// `relative` below `dir`, in exact case or (any_case) in any case folder by
// folder; the path as the file system spells it.
std::optional<std::string> find_below(const std::string &dir, const std::string &relative, bool any_case);

// The first folder of `dirs` holding `spelled`: the exact name in any of
// them first, then the name in any case.
std::optional<FoundInclude> find_include(const std::vector<SearchDir> &dirs, const std::string &spelled);

}  // namespace vga_cc
