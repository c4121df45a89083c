// A page has no memory files to map twice: video memory and the PC's low
// memory are the plain blocks the adapter keeps for a host without them
// (device/video_memory.cpp, device/conventional_memory.cpp), and the
// program reaches them through the adapter's pointers, as everywhere.
#include <cerrno>

extern "C" int memfd_create(const char *, unsigned) {
    errno = ENOSYS;
    return -1;
}
