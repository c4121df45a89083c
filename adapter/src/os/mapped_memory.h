// Whether host memory a program points a request at is there to be read or
// written. A DOS request names its buffer by a far pointer, and a far
// pointer here is a host address: one that names memory the process has not
// mapped (ES=B800 for the text screen, a string whose '$' never comes) must
// be refused, not followed into a fault.
#ifndef VGA_OS_MAPPED_MEMORY_H
#define VGA_OS_MAPPED_MEMORY_H

#include <cstddef>

namespace vga {

enum class Access { Read, Write };

// How many bytes from `p` on, at most `limit`, lie in memory mapped for
// `access` without a gap. Read from the kernel's list of the process's
// mappings; where that list cannot be read, only whether pages are mapped
// at all is known, and a page mapped is taken as allowed.
size_t mapped_run(const void *p, size_t limit, Access access);

inline bool mapped(const void *p, size_t size, Access access) { return mapped_run(p, size, access) == size; }

}  // namespace vga

#endif
