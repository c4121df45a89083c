// Video memory is plain memory that the program stores into without the
// adapter, from whichever thread it likes, and the adapter reads it the way
// the CRT controller does on the PC: a frame copied in meanwhile may be
// taken torn. Those reads are the one place the adapter shares memory with
// the program's threads without its lock, by design. There are three of
// them: the beam taking rows into its picture (scan_out.cpp), the monitor
// comparing the picture it is handed with the last one and copying the
// changed columns (monitor.cpp), as the beam may hand it video memory
// itself, and the virtual clock's count of the bytes a key-polling loop
// changed (unseen_work.cpp). A ThreadSanitizer build is told so by a VideoMemoryRead held
// around each, and nowhere else. The display and the recorders are given
// the monitor's own copy, never video memory.
#ifndef VGA_VIDEO_MEMORY_READ_H
#define VGA_VIDEO_MEMORY_READ_H

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
#endif

namespace vga {

class VideoMemoryRead {
public:
#if defined(__SANITIZE_THREAD__)
    VideoMemoryRead() { __tsan_ignore_thread_begin(); }
    ~VideoMemoryRead() { __tsan_ignore_thread_end(); }
#else
    VideoMemoryRead() {}
    ~VideoMemoryRead() {}
#endif
    VideoMemoryRead(const VideoMemoryRead &) = delete;
    VideoMemoryRead &operator=(const VideoMemoryRead &) = delete;
};

}  // namespace vga

#endif
