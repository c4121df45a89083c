// The private folder where a build's sources and the user's headers they
// include are copied with the DOS fixes applied, each copy under its own
// name (so -c makes PROG.o of PROG.C) and each include of a
// user's header pointed at that header's copy. Removed with the object.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dos_dialect.h"
#include "include_search.h"
#include "source_fixes.h"

namespace vga_cc {

struct HeaderSearch {
    std::vector<std::string> quote_dirs;    // -iquote
    std::vector<SearchDir> include_dirs;    // -I (the user's, or ours), then ours
    std::vector<std::string> system_dirs;   // -isystem, -idirafter
    // The compiler's own folders for a language, asked for when first needed.
    std::function<std::vector<std::string>(Language)> compiler_dirs;
};

class SourceCopies {
public:
    // Makes the folder; `error` says why it could not.
    SourceCopies(HeaderSearch search, std::string &error);
    ~SourceCopies();
    SourceCopies(const SourceCopies &) = delete;
    SourceCopies &operator=(const SourceCopies &) = delete;

    // The fixed copy of a source, to give gcc in its place; empty (and
    // `error` says why) when it cannot be read or written.
    std::string copy_source(const std::string &original, Language language, std::string &error);
    const std::string &folder() const { return folder_; }
    // The copies are for a page (fix_dos_source's far pointers by number).
    void set_page(bool page) { page_ = page; }
    int assembly_sites() const { return assembly_sites_; }
    // Each copy's path and the original's, for gcc's dependency lists.
    const std::vector<std::pair<std::string, std::string>> &copies() const { return copies_; }

private:
    std::string copy_file(const std::string &original, const std::string &copy_name, Language language,
                          std::string &error);
    std::string respell(const IncludeDirective &d, const std::string &includer, Language language);

    HeaderSearch search_;
    std::map<Language, std::vector<std::string>> compiler_dirs_;
    std::string folder_;
    int next_ = 0;
    int assembly_sites_ = 0;
    bool page_ = false;
    std::map<std::string, std::string> header_copies_;  // canonical original -> copy
    std::vector<std::pair<std::string, std::string>> copies_;
};

// Each copy's path in gcc's dependency list at `depfile` put back as the
// original's.
void restore_dependency_names(const std::string &depfile, const std::vector<std::pair<std::string, std::string>> &copies);

}  // namespace vga_cc
