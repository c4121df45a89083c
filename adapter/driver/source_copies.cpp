#include "source_copies.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "source_fixes.h"

namespace fs = std::filesystem;

namespace vga_cc {
namespace {

bool read_file(const std::string &path, std::string &text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

bool write_file(const std::string &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

std::string replace_all(std::string text, const std::string &from, const std::string &to) {
    if (from.empty()) return text;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

SourceCopies::SourceCopies(HeaderSearch search, std::string &error) : search_(std::move(search)) {
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vga-cc.XXXXXX";
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a folder for the fixed sources (" + pattern + "): " + std::strerror(errno);
        return;
    }
    folder_ = pattern;
}

SourceCopies::~SourceCopies() {
    if (folder_.empty()) return;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string SourceCopies::copy_source(const std::string &original, Language language, std::string &error) {
    // Under the original's own name: gcc names its outputs after it (PROG.C
    // gives PROG.o) and the linker's messages name it; the language is
    // given to gcc with -x. emcc takes the language from the name alone
    // (`.C` is C++ to it), so for a page the copy's extension says it.
    fs::path name = fs::path(original).filename();
    if (page_) name.replace_extension(language == Language::C ? ".c" : ".cpp");
    return copy_file(original, name.string(), language, error);
}

std::string SourceCopies::copy_file(const std::string &original, const std::string &copy_name, Language language,
                                    std::string &error) {
    std::string raw;
    if (!read_file(original, raw)) {
        error = original + ": cannot be read: " + std::strerror(errno);
        return {};
    }
    // A folder of its own, so that gcc's search of the including file's
    // folder finds nothing of another copy's.
    const fs::path dir = fs::path(folder_) / std::to_string(next_++);
    std::error_code ec;
    fs::create_directory(dir, ec);
    const std::string copy = (dir / copy_name).string();
    copies_.emplace_back(copy, original);
    const FixedSource fixed = fix_dos_source(
        raw, original, [&](const IncludeDirective &d) { return respell(d, original, language); }, page_);
    assembly_sites_ += fixed.assembly_sites;
    if (ec || !write_file(copy, fixed.text)) {
        error = "cannot write the fixed copy of " + original + " (" + copy + ")";
        return {};
    }
    return copy;
}

std::string SourceCopies::respell(const IncludeDirective &d, const std::string &includer, Language language) {
    std::vector<SearchDir> dirs;
    if (!d.angled) {
        dirs.push_back(SearchDir{fs::path(includer).parent_path().string(), Owner::User});
        for (const std::string &q : search_.quote_dirs) dirs.push_back(SearchDir{q, Owner::User});
    }
    dirs.insert(dirs.end(), search_.include_dirs.begin(), search_.include_dirs.end());
    for (const std::string &s : search_.system_dirs) dirs.push_back(SearchDir{s, Owner::System});
    auto known = compiler_dirs_.find(language);
    if (known == compiler_dirs_.end())
        known = compiler_dirs_.emplace(language, search_.compiler_dirs ? search_.compiler_dirs(language)
                                                                       : std::vector<std::string>{}).first;
    for (const std::string &s : known->second) dirs.push_back(SearchDir{s, Owner::System});

    const std::optional<FoundInclude> found = find_include(dirs, d.name);
    const auto delimited = [&](const std::string &name) { return d.angled ? "<" + name + ">" : vga_cc::quoted(name); };
    if (!found) {
        // Not found here either: gcc will say so, under the host's spelling.
        const std::string host = host_include_name(d.name);
        return host == d.name ? std::string() : delimited(host);
    }
    if (found->owner != Owner::User) return found->relative == d.name ? std::string() : delimited(found->relative);

    std::error_code ec;
    const std::string key = fs::weakly_canonical(found->path, ec).string();
    auto copy = header_copies_.find(key);
    if (copy == header_copies_.end()) {
        copy = header_copies_.emplace(key, std::string()).first;  // an include of itself finds it at once
        std::string error;
        const std::string made = copy_file(found->path, fs::path(found->path).filename().string(), language, error);
        if (made.empty()) return std::string();  // gcc reads the original and says what it finds
        copy = header_copies_.find(key);
        copy->second = made;
    }
    return copy->second.empty() ? std::string() : vga_cc::quoted(copy->second);
}

void restore_dependency_names(const std::string &depfile, const std::vector<std::pair<std::string, std::string>> &copies) {
    std::string text;
    if (!read_file(depfile, text)) return;
    // make's quoting of a space in a name, as gcc writes it
    for (const auto &[copy, original] : copies) text = replace_all(text, copy, replace_all(original, " ", "\\ "));
    write_file(depfile, text);
}

}  // namespace vga_cc
