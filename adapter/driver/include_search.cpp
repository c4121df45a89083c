#include "include_search.h"

#include <strings.h>

#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace vga_cc {

std::string host_include_name(const std::string &spelled) {
    std::string name = spelled;
    for (char &c : name)
        if (c == '\\') c = '/';
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        const size_t slash = name.rfind('/');
        name = slash == std::string::npos ? name.substr(2) : name.substr(slash + 1);
    }
    return name;
}

std::optional<std::string> find_below(const std::string &dir, const std::string &relative, bool any_case) {
    std::error_code error;
    if (!any_case) {
        const fs::path p = fs::path(dir) / relative;
        if (fs::is_regular_file(p, error)) return p.string();
        return std::nullopt;
    }
    fs::path at = dir;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        const std::string part = relative.substr(start, slash - start);
        const bool last = slash == relative.size();
        start = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            at /= part;
            continue;
        }
        std::optional<fs::path> match;
        if (fs::exists(at / part, error)) {
            match = at / part;
        } else {
            const fs::path listed = at.empty() ? fs::path(".") : at;
            for (fs::directory_iterator it(listed, error), end; !error && it != end; it.increment(error)) {
                if (strcasecmp(it->path().filename().c_str(), part.c_str()) == 0) {
                    match = at / it->path().filename();
                    break;
                }
            }
        }
        if (!match) return std::nullopt;
        at = *match;
        if (last) return fs::is_regular_file(at, error) ? std::optional<std::string>(at.string()) : std::nullopt;
        if (!fs::is_directory(at, error)) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<FoundInclude> find_include(const std::vector<SearchDir> &dirs, const std::string &spelled) {
    const std::string name = host_include_name(spelled);
    if (name.empty()) return std::nullopt;
    for (bool any_case : {false, true}) {
        for (const SearchDir &dir : dirs) {
            if (auto path = find_below(dir.path, name, any_case)) {
                FoundInclude found;
                found.path = *path;
                found.relative = fs::path(*path).lexically_relative(dir.path).string();
                found.owner = dir.owner;
                return found;
            }
        }
    }
    return std::nullopt;
}

}  // namespace vga_cc
