#include "os/mapped_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "os/unique_fd.h"

namespace vga {

namespace {

bool read_maps(std::string &out) {
    UniqueFd fd(open("/proc/self/maps", O_RDONLY | O_CLOEXEC));
    if (!fd) return false;
    char buf[8192];
    for (;;) {
        const ssize_t n = read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buf, (size_t)n);
    }
}

// Without the list: mincore fails with ENOMEM on the first page not mapped.
size_t mapped_pages_run(uintptr_t from, size_t limit) {
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    const uintptr_t end = from + limit;
    uintptr_t at = from & ~(page - 1);
    unsigned char vec;
    while (at < end) {
        if (mincore(reinterpret_cast<void *>(at), page, &vec) != 0) break;
        at += page;
    }
    return at <= from ? 0 : (at >= end ? limit : (size_t)(at - from));
}

}  // namespace

size_t mapped_run(const void *p, size_t limit, Access access) {
    const uintptr_t from = reinterpret_cast<uintptr_t>(p);
    if (limit == 0) return 0;
#ifdef __EMSCRIPTEN__
    // A page's memory is one array, all of it readable and writable.
    (void)access;
    const uintptr_t size = (uintptr_t)__builtin_wasm_memory_size(0) * 65536;
    return from >= size ? 0 : (size_t)std::min<uintptr_t>(limit, size - from);
#endif
    if (from + limit < from) limit = UINTPTR_MAX - from;   // no wrap past the top
    std::string maps;
    if (!read_maps(maps)) return mapped_pages_run(from, limit);
    // Lines "start-end perms ...", in rising order of address.
    uintptr_t reached = from;
    const char wanted = access == Access::Read ? 'r' : 'w';
    const int column = access == Access::Read ? 0 : 1;
    size_t line = 0;
    while (line < maps.size() && reached < from + limit) {
        size_t next = maps.find('\n', line);
        if (next == std::string::npos) next = maps.size();
        char *rest = nullptr;
        const uintptr_t start = std::strtoull(maps.c_str() + line, &rest, 16);
        const uintptr_t end = (*rest == '-') ? std::strtoull(rest + 1, &rest, 16) : 0;
        const bool allowed = *rest == ' ' && rest[1 + column] == wanted;
        line = next + 1;
        if (end <= reached) continue;
        if (start > reached || !allowed) break;
        reached = end;
    }
    return reached >= from + limit ? limit : (size_t)(reached - from);
}

}  // namespace vga
