// The adapter's side of the video module: found beside the adapter library,
// loaded on first use, kept until exit.
#include "record/video_module.h"

#include "record/recording_file.h"

#include "os/adapter_module.h"

#include <string>

namespace vga {

namespace {

#ifdef VGA_HAVE_FFMPEG
struct Module {
    VideoRecorderEntry entry = nullptr;
    std::string missing;
};

const Module &module() {
    static const Module loaded = [] {
        Module m;
        void *handle = open_adapter_module(VGA_VIDEO_MODULE_FILE, "video", m.missing);
        if (!handle) return m;
        m.entry = reinterpret_cast<VideoRecorderEntry>(
            adapter_module_entry(handle, VGA_VIDEO_MODULE_FILE, VGA_VIDEO_ENTRY, m.missing));
        const auto haste = reinterpret_cast<VideoHasteEntry>(
            adapter_module_entry(handle, VGA_VIDEO_MODULE_FILE, VGA_VIDEO_HASTE_ENTRY, m.missing));
        if (haste) also_complete_in_haste(haste);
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
