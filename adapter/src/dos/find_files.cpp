// findfirst / findnext of Turbo C's dir.h over the host's directories: DOS
// patterns matched without regard to case, names outside DOS's 8.3 left
// out. The search's place is kept in the ffblk's reserved bytes as the
// number of a search of this file's (DOS kept its own state there too).
#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>

// As vga_dos dir.h has it (that header is the program's: it maps video
// memory before main).
extern "C" {
struct ffblk {
    char ff_reserved[21];
    char ff_attrib;
    unsigned short ff_ftime;
    unsigned short ff_fdate;
    long ff_fsize;
    char ff_name[13];
};
int vga_dos_findfirst(const char *pattern, struct ffblk *block, int attributes);
int vga_dos_findnext(struct ffblk *block);
}

namespace {

constexpr int kDirectory = 0x10, kReadOnly = 0x01, kArchive = 0x20;

struct Search {
    std::string directory;   // as the host names it, "" for the current one
    std::string pattern;     // the name part, upper case
    int attributes;
    DIR *dir;
};

std::mutex g_lock;
std::map<unsigned, Search> g_searches;
unsigned g_next_id = 1;

std::string upper(std::string s) {
    for (char &c : s) c = (char)std::toupper((unsigned char)c);
    return s;
}

// DOS's match: `*` any run, `?` one character; "*.*" matches a name with
// no dot too.
bool matches(const char *p, const char *n) {
    if (!*p) return !*n;
    if (*p == '*') {
        if (p[1] == '.' && p[2] == '*' && !p[3]) return true;
        for (const char *m = n;; m++) {
            if (matches(p + 1, m)) return true;
            if (!*m) return false;
        }
    }
    if (!*n) return *p == '.' && matches(p + 1, n);
    if (*p == '?' || *p == *n) return matches(p + 1, n + 1);
    return false;
}

bool dos_name(const std::string &name) {
    const size_t dot = name.find('.');
    const size_t base = dot == std::string::npos ? name.size() : dot;
    if (base == 0 || base > 8) return name == "." || name == "..";
    if (dot == std::string::npos) return true;
    return name.size() - dot - 1 <= 3 && name.find('.', dot + 1) == std::string::npos;
}

bool fill(Search &s, ffblk *block) {
    while (dirent *e = readdir(s.dir)) {
        const std::string name = e->d_name;
        if (!dos_name(name) || !matches(s.pattern.c_str(), upper(name).c_str())) continue;
        const std::string path = (s.directory.empty() ? "" : s.directory + "/") + name;
        struct stat st;
        if (stat(path.c_str(), &st) != 0) continue;
        const bool dir = S_ISDIR(st.st_mode);
        if (dir && !(s.attributes & kDirectory)) continue;
        int attrib = dir ? kDirectory : kArchive;
        if (!(st.st_mode & S_IWUSR)) attrib |= kReadOnly;
        tm t;
        localtime_r(&st.st_mtime, &t);
        block->ff_attrib = (char)attrib;
        block->ff_ftime = (unsigned short)(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
        block->ff_fdate = (unsigned short)((t.tm_year - 80 < 0 ? 0 : t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
        block->ff_fsize = dir ? 0 : (long)st.st_size;
        std::memset(block->ff_name, 0, sizeof block->ff_name);
        std::strncpy(block->ff_name, upper(name).c_str(), sizeof block->ff_name - 1);
        return true;
    }
    return false;
}

unsigned id_of(const ffblk *block) {
    unsigned id;
    std::memcpy(&id, block->ff_reserved, sizeof id);
    return id;
}

}  // namespace

extern "C" int vga_dos_findfirst(const char *pattern, ffblk *block, int attributes) {
    std::string p = pattern;
    for (char &c : p)
        if (c == '\\') c = '/';
    if (p.size() >= 2 && p[1] == ':') p = p.substr(2);   // the one drive
    const size_t slash = p.rfind('/');
    Search s;
    s.directory = slash == std::string::npos ? "" : (slash == 0 ? "/" : p.substr(0, slash));
    s.pattern = upper(slash == std::string::npos ? p : p.substr(slash + 1));
    if (s.pattern.empty()) s.pattern = "*.*";
    s.attributes = attributes;
    s.dir = opendir(s.directory.empty() ? "." : s.directory.c_str());
    if (!s.dir) return -1;
    std::lock_guard<std::mutex> lock(g_lock);
    if (!fill(s, block)) {
        closedir(s.dir);
        return -1;
    }
    const unsigned id = g_next_id++;
    g_searches[id] = s;
    std::memcpy(block->ff_reserved, &id, sizeof id);
    return 0;
}

extern "C" int vga_dos_findnext(ffblk *block) {
    std::lock_guard<std::mutex> lock(g_lock);
    const auto it = g_searches.find(id_of(block));
    if (it == g_searches.end()) return -1;
    if (fill(it->second, block)) return 0;
    closedir(it->second.dir);
    g_searches.erase(it);
    return -1;
}
