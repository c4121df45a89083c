// The adapter's side of the video module: found beside the adapter library,
// loaded on first use, kept until exit.
#include "record/video_module.h"

#include "record/recording_file.h"

#include <dlfcn.h>

#include <string>

namespace vga {

namespace {

#ifdef VGA_HAVE_FFMPEG
struct Module {
    VideoRecorderEntry entry = nullptr;
    std::string missing;
};

// Beside the shared adapter library; a program that has the adapter's code
// linked in itself (the tests, the benchmarks) finds the build's module.
std::string adapter_directory() {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void *>(&video_missing), &info) || !info.dli_fname) return ".";
    const std::string file = info.dli_fname;
    if (file.find(".so") == std::string::npos) return VGA_BUILT_ADAPTER_DIR;
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

const Module &module() {
    static const Module loaded = [] {
        Module m;
        const std::string path = adapter_directory() + "/" VGA_VIDEO_MODULE_FILE;
        void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char *why = dlerror();
            m.missing = std::string("the video module did not load: ") + (why ? why : path);
            return m;
        }
        m.entry = reinterpret_cast<VideoRecorderEntry>(dlsym(handle, VGA_VIDEO_ENTRY));
        if (!m.entry) m.missing = path + " has no " VGA_VIDEO_ENTRY;
        const auto haste = reinterpret_cast<VideoHasteEntry>(dlsym(handle, VGA_VIDEO_HASTE_ENTRY));
        if (!haste) m.missing = path + " has no " VGA_VIDEO_HASTE_ENTRY;
        else also_complete_in_haste(haste);
        return m;
    }();
    return loaded;
}

std::unique_ptr<Recorder> open_video(const char *format, const std::string &path, const RecordOptions &options) {
    return std::unique_ptr<Recorder>(module().entry ? module().entry(format, path.c_str(), &options) : nullptr);
}
#else
std::unique_ptr<Recorder> open_video(const char *, const std::string &, const RecordOptions &) { return nullptr; }
#endif

}  // namespace

std::string video_missing() {
#ifdef VGA_HAVE_FFMPEG
    return module().missing;
#else
    return "this build was made without FFmpeg's libraries (libavformat, libavcodec, libswscale, libavutil)";
#endif
}

std::unique_ptr<Recorder> open_mp4_recorder(const std::string &path, const RecordOptions &options) {
    return open_video("mp4", path, options);
}
std::unique_ptr<Recorder> open_webm_recorder(const std::string &path, const RecordOptions &options) {
    return open_video("webm", path, options);
}
std::unique_ptr<Recorder> open_mkv_recorder(const std::string &path, const RecordOptions &options) {
    return open_video("mkv", path, options);
}
std::unique_ptr<Recorder> open_apng_recorder(const std::string &path, const RecordOptions &options) {
    return open_video("png", path, options);
}

}  // namespace vga
